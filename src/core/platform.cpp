#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

QString programDirFromArgument(const QString &argument0)
{
    const int pos = qMax(argument0.lastIndexOf(QLatin1Char('\\')),
                         argument0.lastIndexOf(QLatin1Char('/')));
    return pos < 0 ? argument0 : argument0.left(pos);
}

QStringList pluginPaths(const QString &programDir, const QStringList &qtPaths)
{
    QStringList paths = qtPaths;
    const QString own = programDir + QStringLiteral("/platforms");
    if (QFileInfo(own).isDir() && !paths.contains(own))
        paths.prepend(own);
    return paths;
}

QString fromStoredPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString extendedPath(const QString &absolutePath)
{
    QString p = absolutePath;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (p.startsWith(QLatin1String("\\\\?\\")) || p.startsWith(QLatin1String("\\\\.\\")))
        return p;
    if (p.startsWith(QLatin1String("\\\\")))
        return QLatin1String("\\\\?\\UNC\\") + p.mid(2);
    if (p.size() >= 3 && p.at(0).isLetter() && p.at(1) == QLatin1Char(':') && p.at(2) == QLatin1Char('\\'))
        return QLatin1String("\\\\?\\") + p;
    return p;
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

#ifdef Q_OS_WIN

// A file opened without sharing is the lock: nobody else can open it while
// the handle lives, and the system deletes it when the handle closes.

namespace {
HANDLE openExclusive(const QString &path, DWORD access, DWORD disposition)
{
    return CreateFileW(reinterpret_cast<const wchar_t *>(extendedPath(path).utf16()),
                       access, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}
} // namespace

qintptr lockNewFile(const QString &path, QString *error)
{
    const HANDLE h = openExclusive(path, GENERIC_WRITE | DELETE, CREATE_NEW);
    if (h != INVALID_HANDLE_VALUE)
        return qintptr(h);
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS && code != ERROR_SHARING_VIOLATION)
        *error = qt_error_string(int(code));
    return -1;
}

qintptr lockExistingFile(const QString &path, bool *busy)
{
    if (busy)
        *busy = false;
    if (QFileInfo(path).isSymLink())
        return -1;
    const HANDLE h = openExclusive(path, DELETE, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE && busy)
        *busy = GetLastError() == ERROR_SHARING_VIOLATION;
    return h == INVALID_HANDLE_VALUE ? -1 : qintptr(h);
}

qintptr takeFileLock(const QString &path, bool *busy, QString *error)
{
    *busy = false;
    if (QFileInfo(path).isSymLink()) {
        *error = qt_error_string(ERROR_ACCESS_DENIED);
        return -1;
    }
    const HANDLE h = openExclusive(path, GENERIC_READ | DELETE, OPEN_ALWAYS);
    if (h != INVALID_HANDLE_VALUE)
        return qintptr(h);
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION || (code == ERROR_ACCESS_DENIED && QFileInfo::exists(path)))
        *busy = true;
    else
        *error = qt_error_string(int(code));
    return -1;
}

void removeLockFileLeftovers(const QString &)
{
}

qintptr lockFolder(const QString &dirPath, bool *busy, QString *error)
{
    return takeFileLock(QDir(dirPath).filePath(QStringLiteral(".velkor-save.lock")), busy, error);
}

void unlockFolder(qintptr handle)
{
    if (handle >= 0)
        CloseHandle(HANDLE(handle));
}

bool removeLockedFile(qintptr handle, const QString &)
{
    if (handle >= 0)
        CloseHandle(HANDLE(handle));
    return true;
}

bool replaceFile(const QString &from, const QString &to, QString *error, ReplaceFault *fault)
{
    const QString source = extendedPath(from);
    const QString target = extendedPath(to);
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(source.utf16()),
                    reinterpret_cast<const wchar_t *>(target.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD code = GetLastError();
    *error = qt_error_string(int(code));
    if (fault)
        *fault = code == ERROR_ACCESS_DENIED ? ReplaceFault::Denied
                 : code == ERROR_WRITE_PROTECT ? ReplaceFault::ReadOnly
                 : code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_NOT_SAME_DEVICE
                     ? ReplaceFault::Busy
                     : ReplaceFault::Other;
    return false;
}

bool ownerOnlyReplaces(const QString &)
{
    return false;
}

bool syncFile(int handle, QString *error)
{
    if (handle < 0)
        return true;
    if (FlushFileBuffers(HANDLE(_get_osfhandle(handle))))
        return true;
    *error = qt_error_string(int(GetLastError()));
    return false;
}

bool fileStamp(int handle, FileStamp &stamp)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle < 0 || !GetFileInformationByHandle(HANDLE(_get_osfhandle(handle)), &info))
        return false;
    stamp.size = qint64(quint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    stamp.modified = qint64(quint64(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime);
    stamp.changed = 0;
    stamp.file = qint64(quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow);
    stamp.volume = qint64(info.dwVolumeSerialNumber);
    return true;
}

#else

// An advisory lock of the whole file (flock), which belongs to the open
// file and ends with the last descriptor of it, thus with the process.

namespace {

// The descriptor and the name still lead to the same regular file: a lock
// taken on a file that another process removed meanwhile guards nothing.
bool sameFile(int fd, const QByteArray &native)
{
    struct stat byFd {};
    struct stat byName {};
    return ::fstat(fd, &byFd) == 0 && ::lstat(native.constData(), &byName) == 0
           && S_ISREG(byName.st_mode) && byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

// Takes the lock of the open descriptor without waiting: false (closed)
// while another holds it (busy set). Any other refusal is a file system
// without such locks: the descriptor is as much of a lock as it offers.
bool lockOrBusy(int fd, bool *busy)
{
    *busy = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
        ::close(fd);
        *busy = true;
        return false;
    }
    return true;
}

// Takes the lock of the opened file and checks that the name still leads
// to it: the descriptor, or -1 (closed) while another holds the lock (busy
// set) or when the name leads elsewhere now (a cleaner or a holder removed
// the file between its opening and its locking).
int lockOpened(int fd, const QByteArray &native, bool *busy)
{
    if (!lockOrBusy(fd, busy))
        return -1;
    if (!sameFile(fd, native)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

qintptr lockExistingFile(const QString &path, bool *busy)
{
    if (busy)
        *busy = false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (busy)
            *busy = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    if (!sameFile(fd, native)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

const mode_t LOCK_FILE_MODE = 0644;
const int LOCK_FILE_TEMPS = 8;

QByteArray lockFileTemp(const QByteArray &native, int n)
{
    return native + '.' + QByteArray::number(n);
}

// Makes the lock file at the name, holding its lock, with a mode that lets
// every user open it to lock it before the name leads to it: a process
// killed on the way never leaves there a file that another user may not
// open (as one given its mode after its making would be, under a umask
// that keeps files from others). -1 when another made it meanwhile (error
// left empty) or it cannot be made (error gets the system's reason).
int makeLockFile(const QByteArray &native, QString *error)
{
#ifdef O_TMPFILE
    // A file without a name until it is whole.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(native)).absolutePath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, LOCK_FILE_MODE);
    if (fd >= 0) {
        ::fchmod(fd, LOCK_FILE_MODE);
        ::flock(fd, LOCK_EX | LOCK_NB);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, native.constData(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        const int code = errno;
        ::close(fd);
        if (code == EEXIST)
            return -1;
        if (code != ENOENT && code != EPERM && code != EOPNOTSUPP) {
            *error = qt_error_string(code);
            return -1;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        *error = qt_error_string(errno);
        return -1;
    }
#endif
    // A file of a name of its own, linked to the lock's name once whole.
    for (int n = 0; n < LOCK_FILE_TEMPS; ++n) {
        const QByteArray temp = lockFileTemp(native, n);
        int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, LOCK_FILE_MODE);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *error = qt_error_string(errno);
            return -1;
        }
        ::fchmod(fd, LOCK_FILE_MODE);
        ::flock(fd, LOCK_EX | LOCK_NB);
        const int linked = ::link(temp.constData(), native.constData()) == 0 ? 0 : errno;
        ::unlink(temp.constData());
        if (linked == 0)
            return fd;
        ::close(fd);
        if (linked == EEXIST)
            return -1;
        if (linked == ENOENT)
            continue; // a cleaner took the file meanwhile
        // A file system without links, which keeps no modes of files
        // either: the lock file is made where it goes.
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, LOCK_FILE_MODE);
        if (fd < 0) {
            if (errno != EEXIST)
                *error = qt_error_string(errno);
            return -1;
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }
    return -1;
}

} // namespace

qintptr lockNewFile(const QString &path, QString *error)
{
    return makeLockFile(QFile::encodeName(path), error);
}

qintptr takeFileLock(const QString &path, bool *busy, QString *error)
{
    *busy = false;
    const QByteArray native = QFile::encodeName(path);
    // A holder removes the file as it lets go: a lock taken on the file it
    // removed meanwhile guards nothing, so take the one now at the name.
    for (int attempt = 0; attempt < 64; ++attempt) {
        int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd >= 0) {
            // One that an earlier version left with a mode that keeps it
            // from other users is opened to them again (the system lets
            // only its owner do so).
            ::fchmod(fd, LOCK_FILE_MODE);
            const int lock = lockOpened(fd, native, busy);
            if (lock >= 0 || *busy)
                return lock;
            continue;
        }
        if (errno != ENOENT) {
            *error = qt_error_string(errno);
            return -1;
        }
        fd = makeLockFile(native, error);
        if (fd >= 0 && sameFile(fd, native))
            return fd;
        if (fd >= 0)
            ::close(fd);
        else if (!error->isEmpty())
            return -1;
    }
    *busy = true;
    return -1;
}

void removeLockFileLeftovers(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    for (int n = 0; n < LOCK_FILE_TEMPS; ++n) {
        struct stat st {};
        const QByteArray temp = lockFileTemp(native, n);
        if (::lstat(temp.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(temp.constData());
    }
}

qintptr lockFolder(const QString &dirPath, bool *busy, QString *error)
{
    *busy = false;
    const int fd = ::open(QFile::encodeName(dirPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return -1;
    }
    return lockOrBusy(fd, busy) ? fd : -1;
}

void unlockFolder(qintptr handle)
{
    if (handle >= 0)
        ::close(int(handle));
}

bool removeLockedFile(qintptr handle, const QString &path)
{
    if (handle < 0)
        return true;
    const bool removed = ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
    ::close(int(handle));
    return removed;
}

bool replaceFile(const QString &from, const QString &to, QString *error, ReplaceFault *fault)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    const int code = errno;
    *error = qt_error_string(code);
    if (fault)
        *fault = code == EPERM || code == EACCES ? ReplaceFault::Denied
                 : code == EROFS                 ? ReplaceFault::ReadOnly
                 : code == EBUSY || code == EXDEV ? ReplaceFault::Busy
                                                  : ReplaceFault::Other;
    return false;
}

bool ownerOnlyReplaces(const QString &path)
{
    // The folder is looked at only for another user's file: a check of
    // many files of this user asks nothing more of each.
    const uid_t user = ::geteuid();
    struct stat file {};
    if (user == 0 || ::stat(QFile::encodeName(path).constData(), &file) != 0 || file.st_uid == user)
        return false;
    struct stat folder {};
    return ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0
           && (folder.st_mode & S_ISVTX) && folder.st_uid != user;
}

bool syncFile(int handle, QString *error)
{
    if (handle < 0 || ::fsync(handle) == 0)
        return true;
    // Files that cannot be synchronised (pipes, some special file systems)
    // are as written as they will get.
    if (errno == EINVAL || errno == EROFS)
        return true;
    *error = qt_error_string(errno);
    return false;
}

bool fileStamp(int handle, FileStamp &stamp)
{
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0)
        return false;
#ifdef Q_OS_DARWIN
    const timespec &modified = st.st_mtimespec, &changed = st.st_ctimespec;
#else
    const timespec &modified = st.st_mtim, &changed = st.st_ctim;
#endif
    stamp.size = qint64(st.st_size);
    stamp.modified = qint64(modified.tv_sec) * 1000000000 + modified.tv_nsec;
    stamp.changed = qint64(changed.tv_sec) * 1000000000 + changed.tv_nsec;
    stamp.file = qint64(st.st_ino);
    stamp.volume = qint64(st.st_dev);
    return true;
}

#endif

} // namespace platform

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {
std::function<void(const QString &)> &showFolderHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
} // namespace

void setShowFolderHook(std::function<void(const QString &)> hook)
{
    showFolderHook() = std::move(hook);
}

void showFolder(const QString &dirPath)
{
    if (showFolderHook()) {
        showFolderHook()(dirPath);
        return;
    }
    const QString explorer = QStandardPaths::findExecutable(QStringLiteral("explorer.exe"));
    if (!explorer.isEmpty()) {
        QProcess::startDetached(explorer, {QDir::toNativeSeparators(dirPath)});
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(dirPath));
}

} // namespace platform
