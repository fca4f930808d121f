#pragma once

// The engine: one object per folder-using window, in that window's `funk`.
// A chain of ten levels; each level adds one group of operations.

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>

class QTreeWidget;

// The engine's folder-changed event: the chosen folder.
using TonDirectoryChange = std::function<void(const QString &valgtMappe)>;

// Level 1: the known-folder lookups.
class TMapper : public QObject {
    Q_OBJECT
public:
    explicit TMapper(QObject *AOwner);
    ~TMapper() override;
};

// Level 2: the engine's state.
class TVarProp : public TMapper {
    Q_OBJECT
public:
    explicit TVarProp(QObject *AOwner);
    ~TVarProp() override;

    int32_t StartNo = 0;
    // subfolders of the node being expanded, four lines per folder
    QStringList *SL = nullptr;
    // result of the last control
    QStringList *SLfil = nullptr;
    int64_t totalSize = 0;
    int64_t posSize = 0;
    int32_t antalFiler = 0;
    int32_t antalMapper = 0;

    const QString &Mappe() const { return FMappe; }
    void setMappe(const QString &value) { FMappe = value; }
    QTreeWidget *Mappestruktur() const { return FMappestruktur; }
    void setMappestruktur(QTreeWidget *value) { FMappestruktur = value; }
    const TonDirectoryChange &onDirectoryChange() const { return FonDirectoryChange; }
    void setOnDirectoryChange(TonDirectoryChange value) { FonDirectoryChange = std::move(value); }

protected:
    QTreeWidget *FMappestruktur = nullptr; // not owned
    QString FMappe;
    TonDirectoryChange FonDirectoryChange;
};

// Level 3
class TGrundMetoder : public TVarProp {
    Q_OBJECT
public:
    using TVarProp::TVarProp;
    // Display text of a byte count in the user's number format.
    static QString getSizeString(int64_t aSize);
};

// Level 4: the folder trees.
class TMakeStrukturer : public TGrundMetoder {
    Q_OBJECT
public:
    using TGrundMetoder::TGrundMetoder;
};

class TSearchHandlinger : public TMakeStrukturer {
    Q_OBJECT
public:
    using TMakeStrukturer::TMakeStrukturer;
};

class TSpm : public TSearchHandlinger {
    Q_OBJECT
public:
    using TSearchHandlinger::TSearchHandlinger;
};

class TInformation : public TSpm {
    Q_OBJECT
public:
    using TSpm::TSpm;
};

// Level 8: path mapping and the progress window.
class TPrehandlinger : public TInformation {
    Q_OBJECT
public:
    using TInformation::TInformation;
    // Last name part of a folder path; the root comes back unchanged.
    static QString getSlutDir(const QString &aDir);
    // The path up to and including its last separator; the root comes back unchanged.
    static QString getPreDir(const QString &aDir);
};

class TFilMappeInfo : public TPrehandlinger {
    Q_OBJECT
public:
    using TPrehandlinger::TPrehandlinger;
};

// Level 10: the operations on files and folders.
class THandlinger : public TFilMappeInfo {
    Q_OBJECT
public:
    using TFilMappeInfo::TFilMappeInfo;

    int32_t antalKopierede = 0;

    // Size of a file in bytes; -1 when it cannot be read.
    static int64_t getFilSize(const QString &path);
};
