/*
 * Turns timed byte counts into a speed and a time-left text. add keeps samples from about the last
 * five seconds and drops older ones. text divides the bytes between the oldest and newest kept
 * sample by the time between them.
 */
#include "work/pace.h"

#include "work/sizetext.h"

#include <algorithm>
#include <cmath>

namespace {

QString timeLeft(std::int64_t seconds)
{
    if (seconds < 60)
        return QStringLiteral("ca. %1 sek. tilbage").arg(std::max<std::int64_t>(1, seconds));
    // Minutes are rounded to the nearest whole one: 89 s gives (89+30)/60 = 1 min, and 90 s gives
    // 2 min.
    const std::int64_t minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return QStringLiteral("ca. %1 min. tilbage").arg(minutes);
    return QStringLiteral("ca. %1 t. %2 min. tilbage").arg(minutes / 60).arg(minutes % 60);
}

} // namespace

void Pace::reset()
{
    m_samples.clear();
    m_startMs = -1;
}

void Pace::add(std::int64_t ms, std::int64_t bytes)
{
    if (m_startMs < 0)
        m_startMs = ms;
    if (!m_samples.empty() && m_samples.back().ms == ms)
        m_samples.back().bytes = bytes;
    else
        m_samples.push_back({ms, bytes});
    // the newest sample at or before the window's start stays, so the span is whole
    std::size_t first = 0;
    // With samples at 0, 1000 and 7000 ms and ms = 7000, the window starts at 2000. The sample at
    // 1000 is the newest at or before that start, so only the one at 0 is erased.
    while (first + 1 < m_samples.size() && m_samples[first + 1].ms <= ms - kWindowMs)
        ++first;
    m_samples.erase(m_samples.begin(), m_samples.begin() + std::ptrdiff_t(first));
}

QString Pace::text(std::int64_t total) const
{
    if (m_samples.size() < 2 || m_samples.back().ms - m_startMs < kQuietMs)
        return {};
    const Sample &a = m_samples.front();
    const Sample &b = m_samples.back();
    const std::int64_t bytes = b.bytes - a.bytes;
    if (bytes <= 0 || b.ms <= a.ms)
        return {};
    const double perSecond = double(bytes) * 1000.0 / double(b.ms - a.ms);
    // Clamped at zero, so a total below the bytes already copied gives the shortest text, never a
    // negative time.
    const std::int64_t left = std::max<std::int64_t>(0, total - b.bytes);
    return work::sizeText(std::int64_t(perSecond)) + QStringLiteral("/s – ")
        + timeLeft(std::int64_t(std::ceil(double(left) / perSecond)));
}
