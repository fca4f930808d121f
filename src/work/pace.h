#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Speed and time left of a copy, from the bytes copied over the last seconds,
// so a slow stretch shows soon and an early burst into the cache is forgotten.
class Pace {
public:
    // The bytes copied so far at `ms` (any steady clock, in milliseconds).
    void add(std::int64_t ms, std::int64_t bytes);
    // "12,3 MB/s – ca. 4 min. tilbage"; empty before two seconds have passed
    // or while nothing moves.
    QString text(std::int64_t total) const;
    void reset();

    static constexpr std::int64_t kWindowMs = 5000;
    static constexpr std::int64_t kQuietMs = 2000;

private:
    struct Sample {
        std::int64_t ms;
        std::int64_t bytes;
    };
    std::vector<Sample> m_samples;
    std::int64_t m_startMs = -1;
};
