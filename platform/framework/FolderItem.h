#pragma once
// A reference to a file or folder, addressed by colon paths, that may or may
// not exist. Every operation leaves LastErrorCode(): 0 for success, else one
// of the framework's codes (see ErrorCode).
#include <QString>
#include <memory>
#include <optional>
#include <utility>

namespace fw {

class FolderItem;
class TextInputStream;
class TextOutputStream;
class Picture;
using FolderItemRef = std::shared_ptr<FolderItem>;

// The framework's error codes, mapped from errno in one place.
namespace ErrorCode {
constexpr int None = 0;
constexpr int DestinationDoesNotExist = 100;
constexpr int FileNotFound = 101;
constexpr int AccessDenied = 102;
constexpr int NotEnoughMemory = 103;
constexpr int FileInUse = 104;
constexpr int InvalidName = 105;
// Why a write failed, where the user can do something about it: the volume
// is full (ENOSPC), the user's disk quota is used up (EDQUOT), the file would
// pass the largest size allowed (EFBIG: the process's or the file system's
// limit), the volume takes no writes (EROFS).
constexpr int DiskFull = 106;
constexpr int QuotaExceeded = 107;
constexpr int FileTooLarge = 108;
constexpr int ReadOnlyVolume = 109;
// A copy met symbolic links that the volume it goes to cannot hold (FAT and
// exFAT among others): symlink is refused for want of the operation, not
// for want of rights.
constexpr int VolumeHoldsNoLinks = 110;
// The system's own code for a refused access; no operation here gives it,
// but a warning names it like AccessDenied.
constexpr int SystemAccessDenied = -5000;
// Codes of other failures: -1000 - errno, so they stay distinct and negative.
int FromErrno(int err);
// True for the codes named above but None; false for errno-based codes and
// any other number.
bool IsNamed(int code);
// Whether a tool's report ends with the system's own text for err
// (strerror in the C locale).
bool EndsWithSystemText(QStringView report, int err);
// The code of a failure that a tool reported in words ending with the
// system's own text for its cause (strerror in the C locale): a full volume,
// a used-up quota, a file too large, a refused access, a read-only volume or
// an item already at the name it would write (FileInUse); None for any other
// report.
int FromSystemText(QStringView report);
} // namespace ErrorCode

class FolderItem : public std::enable_shared_from_this<FolderItem> {
public:
    // From an absolute POSIX path (as given by a dialog or the system);
    // nullptr for a relative or empty one.
    static FolderItemRef FromPosix(const QString& posixPath);

    // The longest name, in bytes, that the file system gives an item.
    static int LongestName();
    // The longest name, in bytes, that CreateTextFile writes under: the
    // temporary file that replaces an existing one is named after it, with a
    // dot and six characters more, within the same limit.
    static int LongestTextFileName();

    // Colon path; a folder's path (an existing directory) ends in ':'.
    QString AbsolutePath() const;
    // The POSIX path as the shell takes it as one word: every character the
    // shell treats specially is escaped; no trailing slash.
    QString ShellPath() const;
    // The POSIX path, unescaped.
    QString NativePath() const;

    // Names are as in colon paths: a ':' of the POSIX name shows as '/', so
    // that a colon path built from a folder's path and a name is exact.
    // The root's name is the volume name.
    QString Name() const;
    // Renames the item in place (same folder). Refuses an empty name, a name
    // holding ':', "." and ".." (InvalidName) and an existing target
    // (FileInUse).
    void SetName(const QString& newName);
    // Renames the item in place like SetName, but in one step takes the
    // place of a file of that name, which stays whole until then; a folder
    // of that name is never replaced.
    void SetNameReplacing(const QString& newName);
    // The name the file manager shows: the name itself here.
    QString DisplayName() const;

    bool Exists() const;
    bool Directory() const;
    // True when the item itself is a symbolic link, whatever it leads to.
    bool IsLink() const;
    // True for a link that leads to no item (to a missing one, through a
    // file, or round in a loop).
    bool Dangles() const;
    // Byte count of a file (0 for a folder or a missing item).
    qint64 Length() const;

    // True when the item, with every symlink on its path followed, is folder
    // itself or lies inside it. An item that does not exist yet lies where
    // its nearest existing folder does; a link to nothing lies nowhere.
    bool LiesWithin(const FolderItem& folder) const;
    // Which file the item is now (device and inode) when it is a regular
    // file, not a link or a folder; nothing otherwise.
    std::optional<std::pair<quint64, quint64>> FileIdentity() const;
    // The item the path leads to, every link on it followed; the item itself
    // when it passes through none. nullptr when it leads to no item.
    FolderItemRef Resolved() const;

    // nullptr for a name that cannot be a child's (empty, ':', "." or "..").
    FolderItemRef Child(const QString& name) const;
    // nullptr for the root.
    FolderItemRef Parent() const;

    void CreateAsFolder();
    // Deletes a file, a symlink or an empty folder.
    void Delete();
    // Copies this file or folder into the folder dest under its own name.
    // When the item is a link, what it leads to is copied under the link's
    // name. Folders are copied recursively; the symlinks inside them stay
    // symlinks (never followed), permission bits are kept. Fails when dest
    // is not an existing folder or an item of that name already exists
    // there, and with VolumeHoldsNoLinks when the folder holds a link that
    // dest's volume cannot hold. The outcome is this item's LastErrorCode().
    // A failed copy leaves no partial item behind.
    void CopyFileTo(const FolderItemRef& dest);

    // A link inside a folder that would lead nowhere in a copy of the folder.
    struct StrayLink {
        enum class Kind { Absolute, ClimbsOut, LeadsNowhere };
        // From the folder's own name on, '/' between the names.
        QString path;
        // The link's text as stored.
        QString target;
        Kind kind;
    };
    // The first link inside this folder (names in order, depth first) that
    // is absolute, climbs above the folder or leads to no item; the links it
    // passes through are followed as the system does, inside the folder.
    // Nothing when every link stays inside, for a file, and for what cannot
    // be read (a copy would say why). The item itself may be a link.
    std::optional<StrayLink> FirstStrayLink() const;

    // An item inside a folder that is no file, folder or link: a copy of the
    // folder cannot take it along.
    struct SpecialItem {
        enum class Kind { NamedPipe, Socket, Device };
        // From the folder's own name on, '/' between the names.
        QString path;
        Kind kind;
    };
    // The first such item inside this folder (names in order, depth first).
    // Nothing when there is none, for a file, and for what cannot be read.
    // The item itself may be a link.
    std::optional<SpecialItem> FirstSpecialItem() const;

    // Opens the item with its default application (through the interaction
    // seam). activate: bring it to the front.
    void Launch(bool activate = true);

    // nullptr when the file cannot be opened; LastErrorCode() says why.
    std::unique_ptr<TextInputStream> OpenAsTextFile();
    // A stream on a new (or replaced) file; nullptr when it cannot be made.
    // The content goes to a temporary file in the same folder and replaces the
    // target only when the stream is closed, so an interrupted write leaves
    // the previous file whole. A failure at close sets this item's
    // LastErrorCode().
    std::unique_ptr<TextOutputStream> CreateTextFile();
    // The picture in the file, or a null picture.
    Picture OpenAsPicture();

    int LastErrorCode() const { return lastError_; }
    void SetLastErrorCode(int code) { lastError_ = code; }

private:
    explicit FolderItem(QString posixPath);
    void Rename(const QString& newName, bool replaceFile);
    QString path_;
    int lastError_ = 0;
};

// The item at an absolute colon path (it need not exist); nullptr when the
// path cannot name an item. A bare name without ':' names an item in the
// folder that holds the application.
FolderItemRef GetFolderItem(const QString& path);

// The boot volume's root folder (n = 0); nullptr for any other n.
FolderItemRef Volume(int n);

namespace SpecialFolder {
// The user's preferences folder (XDG config, ~/.config).
FolderItemRef Preferences();
// The user's documents folder (XDG documents, ~/Documents).
FolderItemRef Documents();
} // namespace SpecialFolder

} // namespace fw
