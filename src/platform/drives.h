#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// The Linux stand-in for drive letters: every mounted volume that is valid and
// ready, named by its mount point. The root "/" is the system drive.

enum class DriveType { Unknown, Removable, Fixed, CdRom, RamDisk, Remote };

// A mounted volume as the system describes it.
struct Volume {
    QString mountPoint;
    QByteArray device;   // e.g. /dev/sdb1
    QByteArray fsType;   // e.g. ext4, vfat, iso9660
    QString label;       // the volume name; may be empty
    bool removableDevice = false; // the block device's own "removable" flag
};

struct Drive {
    QString mountPoint;
    QString label;
    DriveType type = DriveType::Unknown;
};

// Kernel file systems and the system's own mounts (/proc, /sys, /dev, /run
// outside /run/media, snap images): never a drive.
bool isSystemMount(const Volume &v);

// Removable for a removable block device or a mount under /media or /run/media;
// a CD for iso9660/udf or /dev/sr*; tmpfs and ramfs are RAM disks; network file
// systems are remote; everything else is fixed. "/" is always fixed.
DriveType driveType(const Volume &v);

// The mounted drives: system mounts and mount points that are no folder left
// out, one per mount point (the last mount wins, as the kernel shows it),
// "/" always and first, the others in the order of their mount points.
std::vector<Drive> mountedDrives();

// The drive whose mount point is the longest prefix of `path` (whole name
// parts only); empty when none is. `path` is absolute.
QString mountPointOf(const QString &path, const std::vector<Drive> &drives);

// The volumes of the running system (QStorageInfo, valid and ready), with the
// block device's removable flag read from /sys.
std::vector<Volume> systemVolumes();

// Replaces the system's volumes, so tests can supply their own; an empty
// function restores the system's.
void setVolumeSource(std::function<std::vector<Volume>()> source);

} // namespace platform
