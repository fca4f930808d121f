#pragma once

class Action;
class QWidget;

// An action of `window` from its literal texts (UTF-8) and keys, with the
// shared image `icon` (none when null), added to the window so its shortcut works.
Action *makeAction(QWidget *window, const char *name, const char *caption, const char *hint, const char *keys,
                   const char *icon);
