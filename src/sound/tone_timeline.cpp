#include "sound/tone_timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sound/sample_position.h"

namespace lexibox {

namespace {

// The clock's arithmetic held at its ends rather than wrapped, so a run at the
// very end of the clock's range is placed like any other.
Nanos later(Nanos time, Nanos duration) {
    Nanos::rep sum = 0;
    if (__builtin_add_overflow(time.count(), duration.count(), &sum))
        return duration > Nanos{0} ? Nanos::max() : Nanos::min();
    return Nanos(sum);
}

// From `from` to `to`, which is not before it.
Nanos elapsed(Nanos from, Nanos to) {
    auto difference = static_cast<std::uint64_t>(to.count()) - static_cast<std::uint64_t>(from.count());
    constexpr auto kLongest = static_cast<std::uint64_t>(std::numeric_limits<Nanos::rep>::max());
    return difference > kLongest ? Nanos::max() : Nanos(static_cast<Nanos::rep>(difference));
}

}  // namespace

ToneTimeline::ToneTimeline(int rate, Nanos margin)
    : rate_(rate), margin_(margin), marginSamples_(sampleAt(margin, rate)) {}

void ToneTimeline::reset() {
    inRun_ = false;
    end_ = 0;
    last_.reset();
    queue_.clear();
}

Nanos ToneTimeline::timeAt(std::int64_t sample) const {
    return later(anchorTime_, timeAtSample(sample - anchorSample_, rate_));
}

std::optional<PlacedTone> ToneTimeline::place(const ToneSegment& segment, Nanos now, DevicePosition device) {
    if (segment.end <= segment.start) return std::nullopt;
    // Nothing goes before what the device has taken or what is placed already.
    const std::int64_t given = std::max(device.taken, end_);
    const bool joins = inRun_ && device.sounding && segment.start >= lastEndTime_ &&
                       now <= later(timeAt(end_), margin_ / 2);
    if (!joins) {
        // A tone that had to wait (for a connection, say) still starts whole,
        // only late.
        anchorTime_ = std::min(now, segment.start);
        anchorSample_ = given + marginSamples_;
        inRun_ = true;
    }
    PlacedTone tone;
    tone.frequency = segment.frequency;
    tone.start = std::max(given, anchorSample_ + sampleAt(elapsed(anchorTime_, segment.start), rate_));
    tone.end = anchorSample_ + sampleAt(elapsed(anchorTime_, segment.end), rate_);
    if (tone.end <= tone.start) return std::nullopt;
    if (last_ && last_->end == tone.start) {
        const double halfPeriods = static_cast<double>(last_->end - last_->start) * 2.0 * last_->frequency / rate_;
        tone.phase = std::fmod(last_->phase + halfPeriods, 2.0);
    }
    lastEndTime_ = segment.end;
    end_ = tone.end;
    last_ = tone;
    queue_.push_back(tone);
    return tone;
}

void ToneTimeline::fill(std::int16_t* samples, std::int64_t first, std::int64_t count) {
    std::fill_n(samples, count, std::int16_t{0});
    const std::int64_t last = first + count;
    while (!queue_.empty() && queue_.front().end <= first) queue_.pop_front();
    for (const PlacedTone& tone : queue_) {
        if (tone.start >= last) break;
        const std::int64_t from = std::max(first, tone.start);
        const std::int64_t to = std::min(last, tone.end);
        const double step = 2.0 * tone.frequency / rate_;
        for (std::int64_t i = from; i < to; ++i) {
            // Counted from the tone's start rather than summed sample by
            // sample, so rounding never builds up over a long tone, and any
            // window of the stream comes out the same.
            auto halfPeriod =
                static_cast<std::int64_t>(std::floor(tone.phase + static_cast<double>(i - tone.start) * step));
            samples[i - first] = halfPeriod % 2 == 0 ? kSquareAmplitude : static_cast<std::int16_t>(-kSquareAmplitude);
        }
    }
    while (!queue_.empty() && queue_.front().end <= last) queue_.pop_front();
}

}  // namespace lexibox
