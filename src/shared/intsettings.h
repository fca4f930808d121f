#pragma once

#include "platform/status.h"

#include <QString>
#include <QStringList>

#include <functional>

// The settings files of the information windows: `count` decimal integers, one
// a line, applied in order. Reading stops at the first missing or bad line, so
// values before it stay applied. A missing file is no error.
platform::Status readIntSettings(const QString &path, int count, const std::function<void(int line, int value)> &apply);
// The same on lines already read; `path` only names the file in the reason.
platform::Status parseIntSettings(const QStringList &lines, int count, const std::function<void(int line, int value)> &apply,
                                  const QString &path);
platform::Status writeIntSettings(const QString &path, const QList<int> &values);
// How a failure of readIntSettings is shown to the user.
QString intSettingsMessage(const platform::Status &s);
