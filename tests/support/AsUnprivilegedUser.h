#pragma once
// Permission bits mean nothing to root, and the tests run as root in CI: a
// test that needs the system to refuse an access runs that part as this
// scope's unprivileged user (nobody), so the refusal is real either way.
#include <QString>
#include <sys/types.h>
#include <vector>

namespace fwtest {

class AsUnprivilegedUser {
public:
    // Run as root: the user and group become nobody's, with no supplementary
    // groups, for this process and the programs it starts. Run as any other user: nothing changes, since
    // permissions already apply.
    AsUnprivilegedUser();
    // Back to the user the test started as (the process aborts if it
    // cannot: a test must never go on as the wrong user).
    ~AsUnprivilegedUser();
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

    // True when permission checks apply inside the scope; a test asserts it
    // rather than pass without a refusal to look at.
    bool Applies() const { return applies_; }

    // Makes path the unprivileged user's own (when run as root; otherwise it
    // is the test user's already), so that only a fault the test makes can
    // refuse that user. True on success.
    static bool HandOver(const QString& path);

private:
    bool switched_ = false;
    bool applies_ = false;
    std::vector<gid_t> groups_;
};

} // namespace fwtest
