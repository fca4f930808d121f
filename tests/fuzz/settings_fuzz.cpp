// The settings files: "mainform.txt" and the integer files of the
// information windows. Any bytes give either the values or the defaults,
// and what was read is written back unchanged.

#include "fuzz.h"

#include "platform/textfile.h"
#include "shared/intsettings.h"
#include "windows/app/mainsettings.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = platform::splitLines(platform::decodeText(bytes));

    // hasDesign must be true exactly when there is at least one line.
    const MainSettings m = parseMainSettings(lines);
    FUZZ_CHECK(m.hasDesign == !lines.isEmpty());
    // If the lines are not complete, none of the position or size values may come from them; all
    // keep the defaults.
    if (!m.complete) {
        const MainSettings defaults;
        FUZZ_CHECK(m.left == defaults.left && m.top == defaults.top && m.width == defaults.width
                   && m.height == defaults.height && m.leftPanelWidth == defaults.leftPanelWidth);
    } else {
        // The values are written back as seven lines and read again, and each must survive the
        // round trip.
        const QStringList written{m.designName,
                                  QString::number(m.left),
                                  QString::number(m.top),
                                  QString::number(m.width),
                                  QString::number(m.height),
                                  QString::number(m.leftPanelWidth),
                                  m.sletTilPapirkurv ? QStringLiteral("1") : QStringLiteral("0")};
        const MainSettings again =
            parseMainSettings(platform::splitLines(platform::decodeText(platform::encodeLines(written))));
        FUZZ_CHECK(again.complete);
        FUZZ_CHECK(again.left == m.left && again.top == m.top && again.width == m.width && again.height == m.height
                   && again.leftPanelWidth == m.leftPanelWidth && again.sletTilPapirkurv == m.sletTilPapirkurv);
        // The design name is compared only when it is valid UTF-16.
        FUZZ_CHECK(!m.designName.isValidUtf16() || again.designName == m.designName);
    }

    // Each line count is tried on the same lines.
    for (int count : {2, 5}) {
        QList<int> values;
        const platform::Status s = parseIntSettings(lines, count, [&](int line, int value) {
            FUZZ_CHECK(line == values.size());
            values.append(value);
        }, QStringLiteral("indstillinger.txt"));
        // Success must mean exactly that every requested value was delivered; a failure must give
        // a reason that starts with the file name passed in.
        FUZZ_CHECK(s.ok() == (values.size() == count));
        FUZZ_CHECK(s.ok() || s.reason().startsWith(QStringLiteral("indstillinger.txt: linje ")));
        QStringList written;
        for (int v : values)
            written.append(QString::number(v));
        QList<int> again;
        // The values just read are written back, and reading them again must give the same list;
        // the name is left empty here because only success is checked.
        const platform::Status back =
            parseIntSettings(platform::splitLines(platform::decodeText(platform::encodeLines(written))),
                             int(values.size()), [&](int, int value) { again.append(value); }, QString());
        FUZZ_CHECK(back.ok());
        FUZZ_CHECK(again == values);
    }
    return 0;
}
