/*
 * Lists mounted volumes as drives, gives each a kind, and leaves out kernel and system mounts.
 * systemVolumes reads the volumes through QStorageInfo and /sys, unless setVolumeSource has put
 * another source in place. mountedDrives then cleans their mount points, drops system mounts,
 * keeps one drive per mount point and classes each with driveType. isUnder, which matches whole
 * name parts only, underlies both the system-mount test and mountPointOf.
 */
#include "platform/drives.h"

#include "platform/filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <map>

namespace platform {

namespace {

// One function is shared by setVolumeSource and mountedDrives; while it is empty, the system's
// volumes are read.
std::function<std::vector<Volume>()> &volumeSource()
{
    static std::function<std::vector<Volume>()> source;
    return source;
}

// Matches whole name parts only: "/media/usb" is under "/media" but "/mediax" is not, and every
// absolute path is under "/".
bool isUnder(const QString &path, const QString &dir)
{
    if (dir == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == dir || (path.startsWith(dir) && path.at(dir.size()) == u'/');
}

bool oneOf(const QByteArray &value, std::initializer_list<const char *> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char *s) { return value == s; });
}

// The "removable" flag of the disk that holds a block device (a partition's
// own folder in /sys has none; its disk's has).
bool readRemovableFlag(const QByteArray &device)
{
    if (!device.startsWith("/dev/"))
        return false;
    // Device names that are links are resolved first, so /sys is asked under the real block
    // device's name.
    const QString dev = QFileInfo(decodePath(device)).canonicalFilePath();
    if (dev.isEmpty())
        return false;
    QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(dev).fileName()).canonicalFilePath();
    if (sys.isEmpty())
        return false;
    // A partition's folder sits inside its disk's folder, so going one level up reaches the flag.
    if (QFileInfo::exists(sys + QStringLiteral("/partition")))
        sys = QFileInfo(sys).path();
    QFile f(sys + QStringLiteral("/removable"));
    // A flag that is missing or unreadable counts as not removable.
    return f.open(QIODevice::ReadOnly) && f.read(1) == "1";
}

} // namespace

bool isSystemMount(const Volume &v)
{
    // The root is always kept, even though its file system type may be on the kernel list.
    if (v.mountPoint == QLatin1String("/"))
        return false;
    static const char *const kernelTypes[] = {
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs",
        "tracefs", "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "rootfs", "fuse.gvfsd-fuse",
        "fuse.portal", "fuse.lxcfs"};
    for (const char *t : kernelTypes)
        if (v.fsType == t)
            return true;
    for (const char *dir : {"/proc", "/sys", "/dev", "/snap", "/var/lib/docker", "/var/lib/snapd"})
        if (isUnder(v.mountPoint, QLatin1String(dir)))
            return true;
    // Under /run, only /run/media, where removable media are mounted, may hold a drive.
    return isUnder(v.mountPoint, QStringLiteral("/run")) && !isUnder(v.mountPoint, QStringLiteral("/run/media"));
}

DriveType driveType(const Volume &v)
{
    if (v.mountPoint == QLatin1String("/"))
        return DriveType::Fixed;
    // The tests run in this order, so a CD on a removable device is still a CD and a network mount
    // under /media is still remote.
    if (v.mountPoint.isEmpty() || isSystemMount(v))
        return DriveType::Unknown;
    if (oneOf(v.fsType, {"iso9660", "udf"}) || v.device.startsWith("/dev/sr"))
        return DriveType::CdRom;
    if (oneOf(v.fsType, {"tmpfs", "ramfs"}))
        return DriveType::RamDisk;
    if (oneOf(v.fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p", "afs",
                         "ceph", "glusterfs", "fuse.glusterfs", "lustre", "davfs", "fuse.davfs2",
                         "ncpfs", "coda", "fuse.rclone", "fuse.s3fs", "fuse.cephfs"}))
        return DriveType::Remote;
    if (v.removableDevice || isUnder(v.mountPoint, QStringLiteral("/media"))
        || isUnder(v.mountPoint, QStringLiteral("/run/media")))
        return DriveType::Removable;
    return DriveType::Fixed;
}

std::vector<Volume> systemVolumes()
{
    std::vector<Volume> volumes;
    const QList<QStorageInfo> infos = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &s : infos) {
        if (!s.isValid() || !s.isReady())
            continue;
        Volume v;
        v.mountPoint = s.rootPath();
        v.device = s.device();
        v.fsType = s.fileSystemType();
        v.label = s.name();
        // The removable flag is read only for volumes that may become drives.
        if (!isSystemMount(v))
            v.removableDevice = readRemovableFlag(v.device);
        volumes.push_back(std::move(v));
    }
    return volumes;
}

std::vector<Drive> mountedDrives()
{
    const std::vector<Volume> volumes = volumeSource() ? volumeSource()() : systemVolumes();
    // a later mount on the same point hides the earlier one
    std::map<QString, Drive> byMountPoint;
    // the root is always there, whatever the mount table says
    byMountPoint[QStringLiteral("/")] = Drive{QStringLiteral("/"), QString(), DriveType::Fixed};
    for (const Volume &v : volumes) {
        // Cleaning first lets "/mnt/x/" and "/mnt/x" share one entry; relative and empty mount
        // points are dropped.
        const QString mp = QDir::cleanPath(v.mountPoint);
        if (!mp.startsWith(u'/'))
            continue;
        Volume clean = v;
        clean.mountPoint = mp;
        if (isSystemMount(clean))
            continue;
        byMountPoint[mp] = Drive{mp, v.label, driveType(clean)};
    }
    std::vector<Drive> drives;
    for (auto &[mp, d] : byMountPoint) {
        QFileInfo fi(mp);
        // Mount points that are no longer folders, or cannot be seen, are left out; the root is
        // checked too.
        if (fi.isDir())
            drives.push_back(std::move(d));
    }
    // std::map keeps them by mount point, and "/" sorts first
    return drives;
}

// With drives "/" and "/mnt/b", "/mnt/b/x" gives "/mnt/b" and "/home" gives "/"; when nothing
// matches, the result is empty.
QString mountPointOf(const QString &path, const std::vector<Drive> &drives)
{
    QString best;
    for (const Drive &d : drives)
        if (isUnder(path, d.mountPoint) && d.mountPoint.size() > best.size())
            best = d.mountPoint;
    return best;
}

void setVolumeSource(std::function<std::vector<Volume>()> source)
{
    volumeSource() = std::move(source);
}

} // namespace platform
