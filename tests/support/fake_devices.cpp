#include "support/fake_devices.h"

namespace lexibox::support {

void ScriptedKeys::collect(std::deque<PcKey>& buffer, Nanos timeout) {
    auto takeArrived = [&] {
        bool took = false;
        while (!script_.empty() && script_.front().arrival <= clock_.now()) {
            buffer.push_back(script_.front().key);
            script_.pop_front();
            took = true;
        }
        return took;
    };
    if (takeArrived() || timeout <= Nanos{0}) return;
    Nanos deadline = clock_.now() + timeout;
    if (!script_.empty() && script_.front().arrival < deadline) deadline = script_.front().arrival;
    if (script_.empty()) {
        idle_ += timeout;
        if (idle_ > idleLimit_) throw KeysExhausted();
    }
    clock_.sleepUntil(deadline);
    takeArrived();
}

ScriptedKeys& ScriptedKeys::type(std::string_view text, Nanos arrival) {
    for (char c : text) key(static_cast<unsigned char>(c), arrival);
    return *this;
}

ScriptedKeys& ScriptedKeys::key(int code, Nanos arrival) {
    script_.push_back({PcKey{code, false}, arrival});
    idle_ = Nanos{0};
    return *this;
}

ScriptedKeys& ScriptedKeys::extended(int scanCode, Nanos arrival) {
    script_.push_back({PcKey{scanCode, true}, arrival});
    idle_ = Nanos{0};
    return *this;
}

}  // namespace lexibox::support
