#pragma once

class QWidget;

// A window placed from a settings file stays reachable and sane: at most
// twice the size of the desktop's available area, its top-left corner inside
// that area. A damaged number would otherwise make a window of millions of
// pixels a side, or one nobody can reach.
void keepOnScreen(QWidget *w);
