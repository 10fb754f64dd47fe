// Prints the shape of every libpulse declaration the sound back end uses:
// sizes, alignments and offsets, the integer type under each enum, the
// constants, and each function's type as the compiler names it. Built once
// against libpulse's own headers and once against the game's stand-ins, the
// two listings must be the same, or the stand-ins would call libpulse wrongly.
#include <pulse/pulseaudio.h>

#include <cstddef>
#include <cstdio>
#include <type_traits>
#include <typeinfo>

#define SHOW_TYPE(type) std::printf("%s %s size %zu\n", #type, typeid(type).name(), sizeof(type))
#define SHOW_ENUM(type)                                                                                  \
    std::printf("%s %s size %zu over %s\n", #type, typeid(type).name(), sizeof(type),                    \
                typeid(std::underlying_type_t<type>).name())
#define SHOW_STRUCT(type) \
    std::printf("%s %s size %zu align %zu\n", #type, typeid(type).name(), sizeof(type), alignof(type))
#define SHOW_FIELD(type, field)                                                                          \
    std::printf("%s.%s %s at %zu size %zu\n", #type, #field, typeid(decltype(type::field)).name(), offsetof(type, field), \
                sizeof(type::field))
#define SHOW_CONSTANT(constant) std::printf("%s %lld\n", #constant, static_cast<long long>(constant))
#define SHOW_FUNCTION(function) std::printf("%s %s\n", #function, typeid(decltype(&function)).name())

int main() {
    // Held by pointer only: their names must agree, their insides are libpulse's.
    std::printf("%s %s %s %s %s %s %s %s\n", typeid(pa_threaded_mainloop*).name(), typeid(pa_mainloop_api*).name(),
                typeid(pa_context*).name(), typeid(pa_stream*).name(), typeid(pa_operation*).name(),
                typeid(pa_channel_map*).name(), typeid(pa_cvolume*).name(), typeid(pa_spawn_api*).name());

    SHOW_ENUM(pa_sample_format_t);
    SHOW_ENUM(pa_context_state_t);
    SHOW_ENUM(pa_stream_state_t);
    SHOW_ENUM(pa_context_flags_t);
    SHOW_ENUM(pa_stream_flags_t);
    SHOW_ENUM(pa_seek_mode_t);
    SHOW_TYPE(pa_free_cb_t);
    SHOW_TYPE(pa_context_notify_cb_t);
    SHOW_TYPE(pa_stream_notify_cb_t);
    SHOW_TYPE(pa_stream_success_cb_t);

    SHOW_STRUCT(pa_sample_spec);
    SHOW_FIELD(pa_sample_spec, format);
    SHOW_FIELD(pa_sample_spec, rate);
    SHOW_FIELD(pa_sample_spec, channels);
    SHOW_STRUCT(pa_buffer_attr);
    SHOW_FIELD(pa_buffer_attr, maxlength);
    SHOW_FIELD(pa_buffer_attr, tlength);
    SHOW_FIELD(pa_buffer_attr, prebuf);
    SHOW_FIELD(pa_buffer_attr, minreq);
    SHOW_FIELD(pa_buffer_attr, fragsize);

    SHOW_CONSTANT(PA_SAMPLE_S16LE);
    SHOW_CONSTANT(PA_SAMPLE_S16BE);
    SHOW_CONSTANT(PA_SAMPLE_S16NE);
    SHOW_CONSTANT(PA_SAMPLE_INVALID);
    SHOW_CONSTANT(PA_CONTEXT_UNCONNECTED);
    SHOW_CONSTANT(PA_CONTEXT_CONNECTING);
    SHOW_CONSTANT(PA_CONTEXT_AUTHORIZING);
    SHOW_CONSTANT(PA_CONTEXT_SETTING_NAME);
    SHOW_CONSTANT(PA_CONTEXT_READY);
    SHOW_CONSTANT(PA_CONTEXT_FAILED);
    SHOW_CONSTANT(PA_CONTEXT_TERMINATED);
    SHOW_CONSTANT(PA_STREAM_UNCONNECTED);
    SHOW_CONSTANT(PA_STREAM_CREATING);
    SHOW_CONSTANT(PA_STREAM_READY);
    SHOW_CONSTANT(PA_STREAM_FAILED);
    SHOW_CONSTANT(PA_STREAM_TERMINATED);
    SHOW_CONSTANT(PA_CONTEXT_NOAUTOSPAWN);
    SHOW_CONSTANT(PA_STREAM_START_CORKED);
    SHOW_CONSTANT(PA_STREAM_ADJUST_LATENCY);
    SHOW_CONSTANT(PA_SEEK_RELATIVE);

    SHOW_FUNCTION(pa_threaded_mainloop_new);
    SHOW_FUNCTION(pa_threaded_mainloop_free);
    SHOW_FUNCTION(pa_threaded_mainloop_start);
    SHOW_FUNCTION(pa_threaded_mainloop_stop);
    SHOW_FUNCTION(pa_threaded_mainloop_lock);
    SHOW_FUNCTION(pa_threaded_mainloop_unlock);
    SHOW_FUNCTION(pa_threaded_mainloop_get_api);
    SHOW_FUNCTION(pa_context_new);
    SHOW_FUNCTION(pa_context_unref);
    SHOW_FUNCTION(pa_context_set_state_callback);
    SHOW_FUNCTION(pa_context_connect);
    SHOW_FUNCTION(pa_context_disconnect);
    SHOW_FUNCTION(pa_context_get_state);
    SHOW_FUNCTION(pa_stream_new);
    SHOW_FUNCTION(pa_stream_unref);
    SHOW_FUNCTION(pa_stream_set_state_callback);
    SHOW_FUNCTION(pa_stream_set_underflow_callback);
    SHOW_FUNCTION(pa_stream_connect_playback);
    SHOW_FUNCTION(pa_stream_disconnect);
    SHOW_FUNCTION(pa_stream_get_state);
    SHOW_FUNCTION(pa_stream_write);
    SHOW_FUNCTION(pa_stream_cork);
    SHOW_FUNCTION(pa_operation_unref);
    return 0;
}
