/*
 * Tests drive discovery. driveType picks a drive kind from a volume's mount point, device, file
 * system and removable flag. mountedDrives builds the drive list from a volume table that a test
 * can swap in through setVolumeSource; bad or duplicate entries are dropped and the root comes
 * first. mountPointOf maps a path to the drive whose mount point is its longest whole-component
 * prefix. The last test runs against the real system's table.
 */
#include "fixtures.h"
#include "platform/drives.h"

#include <gtest/gtest.h>

using platform::Drive;
using platform::DriveType;
using platform::Volume;

namespace {

// Installs a table of volumes in place of the system's for one test.
struct VolumeTable {
    // The lambda holds its own copy of the volumes, and the destructor clears the source again, so
    // the table lasts for one test only.
    explicit VolumeTable(std::vector<Volume> v) { platform::setVolumeSource([v] { return v; }); }
    ~VolumeTable() { platform::setVolumeSource({}); }
};

// Turning the kind into text lets a failed EXPECT_STREQ print readable names; "?" covers any value
// outside the listed ones.
const char *name(DriveType t)
{
    switch (t) {
    case DriveType::Unknown: return "Unknown";
    case DriveType::Removable: return "Removable";
    case DriveType::Fixed: return "Fixed";
    case DriveType::CdRom: return "CdRom";
    case DriveType::RamDisk: return "RamDisk";
    case DriveType::Remote: return "Remote";
    }
    return "?";
}

} // namespace

TEST(Drives, KindFromFileSystemDeviceAndPlace)
{
    struct Case { const char *mount, *device, *fs; bool removableFlag; DriveType type; };
    // Place matters as well as file system: tmpfs at /tmp is a RAM disk, at "/" it is fixed, and
    // under /dev/shm or /run/user it is Unknown. iso9660 with the removable flag set still gives
    // CdRom.
    const Case cases[] = {
        {"/", "/dev/vda", "ext4", false, DriveType::Fixed},
        {"/", "overlay", "overlay", false, DriveType::Fixed},     // a container's root
        {"/", "tmpfs", "tmpfs", false, DriveType::Fixed},         // the root is always fixed
        {"/home", "/dev/sda3", "ext4", false, DriveType::Fixed},
        {"/boot/efi", "/dev/sda1", "vfat", false, DriveType::Fixed},
        {"/mnt/data", "/dev/sdb1", "ext4", true, DriveType::Removable}, // by the device's flag
        {"/media/vuro/USB", "/dev/sdc1", "vfat", false, DriveType::Removable},
        {"/run/media/vuro/KORT", "/dev/mmcblk0p1", "exfat", false, DriveType::Removable},
        {"/media/cdrom", "/dev/sr0", "iso9660", true, DriveType::CdRom}, // a CD before its removable flag
        {"/mnt/dvd", "/dev/loop3", "udf", false, DriveType::CdRom},
        {"/mnt/disc", "/dev/sr1", "auto", false, DriveType::CdRom},
        {"/tmp", "tmpfs", "tmpfs", false, DriveType::RamDisk},
        {"/mnt/ram", "none", "ramfs", false, DriveType::RamDisk},
        {"/mnt/nas", "nas:/data", "nfs4", false, DriveType::Remote},
        {"/mnt/share", "//server/share", "cifs", false, DriveType::Remote},
        {"/media/vuro/fjern", "vuro@host:", "fuse.sshfs", false, DriveType::Remote},
        {"/proc", "proc", "proc", false, DriveType::Unknown},
        {"/sys/fs/cgroup", "cgroup", "cgroup2", false, DriveType::Unknown},
        {"/dev/shm", "tmpfs", "tmpfs", false, DriveType::Unknown},
        {"/run/user/1000", "tmpfs", "tmpfs", false, DriveType::Unknown},
        {"/run/user/1000/gvfs", "gvfsd-fuse", "fuse.gvfsd-fuse", false, DriveType::Unknown},
        {"/snap/core22/864", "/dev/loop0", "squashfs", false, DriveType::Unknown},
        {"/mnt/auto", "systemd-1", "autofs", false, DriveType::Unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mount);
        // The label is left empty because these cases classify only by the other fields.
        const Volume v{QString::fromUtf8(c.mount), c.device, c.fs, QString(), c.removableFlag};
        EXPECT_STREQ(name(platform::driveType(v)), name(c.type));
    }
}

TEST(Drives, MountedDrivesAreFoldersOncePerMountPointRootFirst)
{
    testing_support::Tree t;
    const QString b = t.createDir("b");
    const QString a = t.createDir("a");
    t.createFile("fil");
    // The /proc entry, the missing path and the file are all expected to be dropped. The two
    // entries for b collapse into one, which leaves three drives.
    VolumeTable table({
        {b, "/dev/sdb1", "ext4", "Gammel", false},
        {QStringLiteral("/proc"), "proc", "proc", QString(), false},
        {t.path("findes-ikke"), "/dev/sdd1", "ext4", "Væk", false},
        {t.path("fil"), "/dev/sde1", "ext4", "Fil", false},   // a file mounted over a file
        {a + u'/', "/dev/sdc1", "vfat", "USB", true},         // given with a final separator
        {QStringLiteral("/"), "/dev/vda", "ext4", QString(), false},
        {b, "/dev/sdf1", "ext4", "Ny", false},                // mounted over the first: it wins
    });
    const std::vector<Drive> drives = platform::mountedDrives();
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].mountPoint, QStringLiteral("/"));
    EXPECT_EQ(drives[0].type, DriveType::Fixed);
    // a was given with a final separator but comes back without one.
    EXPECT_EQ(drives[1].mountPoint, a);
    EXPECT_EQ(drives[1].label, QStringLiteral("USB"));
    EXPECT_EQ(drives[1].type, DriveType::Removable);
    EXPECT_EQ(drives[2].mountPoint, b);
    // The label "Ny" shows that the later entry for b replaced the earlier one.
    EXPECT_EQ(drives[2].label, QStringLiteral("Ny"));
}

TEST(Drives, PathBelongsToTheLongestMountPointPrefix)
{
    const std::vector<Drive> drives = {
        {QStringLiteral("/"), QString(), DriveType::Fixed},
        {QStringLiteral("/media/usb"), QString(), DriveType::Removable},
        {QStringLiteral("/media/usb/indre"), QString(), DriveType::Fixed},
    };
    struct Case { const char *path, *drive; };
    // "/media/usbx/a" falls back to "/" because a partial name does not match "/media/usb";
    // relative and empty paths give an empty result.
    const Case cases[] = {
        {"/", "/"},
        {"/home/vuro", "/"},
        {"/media/usb", "/media/usb"},
        {"/media/usb/Billeder", "/media/usb"},
        {"/media/usb/indre/a", "/media/usb/indre"},
        {"/media/usbx/a", "/"},     // whole name parts only
        {"relativ/sti", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::mountPointOf(QString::fromUtf8(c.path), drives), QString::fromUtf8(c.drive)) << c.path;
    // An empty drive list gives an empty result.
    EXPECT_EQ(platform::mountPointOf(QStringLiteral("/a"), {}), QString());
}

TEST(Drives, TheSystemsRootIsAFixedDrive)
{
    // This test uses the running system's own table, with no substitute installed.
    const std::vector<Drive> drives = platform::mountedDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().mountPoint, QStringLiteral("/"));
    EXPECT_EQ(drives.front().type, DriveType::Fixed);
    for (const Drive &d : drives)
        EXPECT_FALSE(d.mountPoint.startsWith(QStringLiteral("/proc"))) << d.mountPoint.toStdString();
}
