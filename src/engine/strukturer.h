#pragma once

// The nodes of the engine's folder trees.

#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidgetItem>

#include <cstdint>

// The record on every node: the node's folder, or for a drive its mount point.
struct StrukturRec {
    QString mappe;
    QString filnavn; // always empty in the folder trees
    int32_t ID = 0;  // 4 for a drive, 0 for a folder
};

// A tree node that owns its record.
class StrukturNode : public QTreeWidgetItem {
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 42;

    StrukturNode(const QString &text, int image, StrukturRec rec);

    StrukturRec rec;
    int image = 0;     // number in treeImages()
    int drevType = 0;  // a drive node's kind (1 removable, 2 fixed, 3 CD), 0 for a folder
};

// The record of a node of an engine tree; nullptr for any other item.
StrukturRec *strukturRec(QTreeWidgetItem *item);

// The images the trees and the drive menu use, by number: 1 the root drive,
// 2 any other drive, 3 a folder, 12 a CD drive. Numbers without an image hold
// an empty icon. Needs the program's resources (linked with the windows).
const QList<QIcon> &treeImages();
