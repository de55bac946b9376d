#pragma once
// Owns a file descriptor and closes it at the end of its life. Closing keeps
// errno as it was, so that a failed call's errno survives the descriptors
// that go out of scope on the way back from it.
namespace ditto {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes the descriptor held (if any) and holds fd instead.
    void Reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int Release();

private:
    int fd_ = -1;
};

} // namespace ditto
