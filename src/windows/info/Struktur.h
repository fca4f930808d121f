#pragma once

// TStruktur, the help structure and its files.

#include "platform/status.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>

// A tree read from two text files: the structure file gives the node texts and
// their nesting (one node a line, in pre-order, one leading TAB or space per
// level), the data file one data line per node. A data line is one decimal
// digit, the node's picture number, followed by its page name: the page's file
// under Infomappe without ".html".
class TStruktur : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(QString Strukturfile READ Strukturfile WRITE setStrukturfile)
    Q_PROPERTY(QString Datafile READ Datafile WRITE setDatafile)
    Q_PROPERTY(QString Infomappe READ Infomappe WRITE setInfomappe)
    Q_PROPERTY(QString Billedmappe READ Billedmappe WRITE setBilledmappe)
    Q_PROPERTY(QString Htmlmappe READ Htmlmappe WRITE setHtmlmappe)
    Q_PROPERTY(bool DataOn READ DataOn WRITE setDataOn)
    Q_PROPERTY(bool Modified READ Modified WRITE setModified)
public:
    explicit TStruktur(QWidget *AOwner = nullptr);
    ~TStruktur() override;

    const QString &Strukturfile() const { return FStrukturfile; }
    void setStrukturfile(const QString &v) { FStrukturfile = v; }
    const QString &Datafile() const { return FDatafile; }
    void setDatafile(const QString &v) { FDatafile = v; }
    // ends with "/"
    const QString &Infomappe() const { return FInfomappe; }
    void setInfomappe(const QString &v) { FInfomappe = v; }
    const QString &Billedmappe() const { return FBilledmappe; }
    void setBilledmappe(const QString &v) { FBilledmappe = v; }
    const QString &Htmlmappe() const { return FHtmlmappe; }
    void setHtmlmappe(const QString &v) { FHtmlmappe = v; }
    bool DataOn() const { return FDataOn; }
    void setDataOn(bool v) { FDataOn = v; }
    bool Modified() const { return FModified; }
    void setModified(bool v) { FModified = v; }

    // The pictures of the nodes, indexed by picture number.
    void setImages(const QList<QIcon> &images) { m_images = images; }

    // Reads both files, replacing every node; writes a missing data file first
    // ("0" and the node's text for every node). False when there is no
    // structure file (the tree is then empty) or when reading failed: `error`
    // then names the reason, and the nodes read before it stay.
    bool HentStruktur(platform::Status *error = nullptr);

    // Every node in pre-order.
    QList<QTreeWidgetItem *> nodes() const;

    static bool hasDataLine(const QTreeWidgetItem *node);
    static QString dataLine(const QTreeWidgetItem *node);
    // -1 when the node has no data line
    static int pictureNumber(const QTreeWidgetItem *node);
    static QString pageName(const QTreeWidgetItem *node);
    // pageFile() of the page name + ".html"
    QString pagePath(const QTreeWidgetItem *node) const;
    // Infomappe + name, or empty when the name leads out of Infomappe: an
    // absolute path, a ".." part, or a link that points outside.
    QString pageFile(const QString &name) const;
    // Whether a file lies in the page folder or the picture folder, the only
    // files the pages may use; a link that points outside does not.
    bool ownFile(const QString &path) const;

private:
    static bool inside(const QString &folder, const QString &path);
    platform::Status readStructure();
    platform::Status readData();

    QString FStrukturfile;
    QString FDatafile;
    QString FInfomappe;
    QString FBilledmappe;
    QString FHtmlmappe;
    bool FDataOn = false;
    bool FModified = false;
    QList<QIcon> m_images;
};
