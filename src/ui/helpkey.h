#pragma once

#include <functional>

class QWidget;

// F1 runs the help of the widget in focus: the `open` of that widget or of the
// nearest widget around it that has one, up to its window. A window's help is
// the page its information button or right-click opens.
void onHelpKey(QWidget *widget, std::function<void()> open);
