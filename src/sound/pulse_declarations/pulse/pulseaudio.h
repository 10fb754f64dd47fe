#pragma once

// The few libpulse declarations the sound back end uses, for building where
// libpulse's development files are not installed (they bring GLib's with
// them, and a hundred packages in all). The game never links libpulse: it
// opens the library at the first tone and looks these functions up by name,
// so all the build needs are their types. libpulse keeps this binary interface
// fixed for as long as the library is libpulse.so.0, and a test compares every
// declaration here with libpulse's own headers wherever those are installed.
//
// The tags of the structs and enums are libpulse's own, so that the C++ types
// are the same ones whichever header declared them.

#include <cstddef>
#include <cstdint>

extern "C" {

// Objects the game only ever holds by pointer.
typedef struct pa_threaded_mainloop pa_threaded_mainloop;
typedef struct pa_mainloop_api pa_mainloop_api;
typedef struct pa_context pa_context;
typedef struct pa_stream pa_stream;
typedef struct pa_operation pa_operation;
typedef struct pa_channel_map pa_channel_map;
typedef struct pa_cvolume pa_cvolume;
typedef struct pa_spawn_api pa_spawn_api;

// Only the formats the game may ask for; the invalid value keeps the type
// signed, as libpulse's is.
typedef enum pa_sample_format {
    PA_SAMPLE_S16LE = 3,
    PA_SAMPLE_S16BE = 4,
    PA_SAMPLE_INVALID = -1
} pa_sample_format_t;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define PA_SAMPLE_S16NE PA_SAMPLE_S16BE
#else
#define PA_SAMPLE_S16NE PA_SAMPLE_S16LE
#endif

typedef struct pa_sample_spec {
    pa_sample_format_t format;
    std::uint32_t rate;
    std::uint8_t channels;
} pa_sample_spec;

// Every field in bytes; (uint32_t) -1 leaves one to the server.
typedef struct pa_buffer_attr {
    std::uint32_t maxlength;
    std::uint32_t tlength;
    std::uint32_t prebuf;
    std::uint32_t minreq;
    std::uint32_t fragsize;
} pa_buffer_attr;

// The states in the order libpulse numbers them.
typedef enum pa_context_state {
    PA_CONTEXT_UNCONNECTED,
    PA_CONTEXT_CONNECTING,
    PA_CONTEXT_AUTHORIZING,
    PA_CONTEXT_SETTING_NAME,
    PA_CONTEXT_READY,
    PA_CONTEXT_FAILED,
    PA_CONTEXT_TERMINATED
} pa_context_state_t;

typedef enum pa_stream_state {
    PA_STREAM_UNCONNECTED,
    PA_STREAM_CREATING,
    PA_STREAM_READY,
    PA_STREAM_FAILED,
    PA_STREAM_TERMINATED
} pa_stream_state_t;

typedef enum pa_context_flags {
    PA_CONTEXT_NOAUTOSPAWN = 0x0001u
} pa_context_flags_t;

typedef enum pa_stream_flags {
    PA_STREAM_START_CORKED = 0x0001u,
    PA_STREAM_ADJUST_LATENCY = 0x2000u
} pa_stream_flags_t;

typedef enum pa_seek_mode {
    PA_SEEK_RELATIVE = 0
} pa_seek_mode_t;

typedef void (*pa_free_cb_t)(void* p);
typedef void (*pa_context_notify_cb_t)(pa_context* c, void* userdata);
typedef void (*pa_stream_notify_cb_t)(pa_stream* p, void* userdata);
typedef void (*pa_stream_success_cb_t)(pa_stream* s, int success, void* userdata);

pa_threaded_mainloop* pa_threaded_mainloop_new(void);
void pa_threaded_mainloop_free(pa_threaded_mainloop* m);
int pa_threaded_mainloop_start(pa_threaded_mainloop* m);
void pa_threaded_mainloop_stop(pa_threaded_mainloop* m);
void pa_threaded_mainloop_lock(pa_threaded_mainloop* m);
void pa_threaded_mainloop_unlock(pa_threaded_mainloop* m);
pa_mainloop_api* pa_threaded_mainloop_get_api(pa_threaded_mainloop* m);

pa_context* pa_context_new(pa_mainloop_api* mainloop, const char* name);
void pa_context_unref(pa_context* c);
void pa_context_set_state_callback(pa_context* c, pa_context_notify_cb_t cb, void* userdata);
int pa_context_connect(pa_context* c, const char* server, pa_context_flags_t flags, const pa_spawn_api* api);
void pa_context_disconnect(pa_context* c);
pa_context_state_t pa_context_get_state(const pa_context* c);

pa_stream* pa_stream_new(pa_context* c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map);
void pa_stream_unref(pa_stream* s);
void pa_stream_set_state_callback(pa_stream* s, pa_stream_notify_cb_t cb, void* userdata);
void pa_stream_set_underflow_callback(pa_stream* p, pa_stream_notify_cb_t cb, void* userdata);
int pa_stream_connect_playback(pa_stream* s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags,
                               const pa_cvolume* volume, pa_stream* sync_stream);
int pa_stream_disconnect(pa_stream* s);
pa_stream_state_t pa_stream_get_state(const pa_stream* p);
int pa_stream_write(pa_stream* p, const void* data, std::size_t nbytes, pa_free_cb_t free_cb, std::int64_t offset,
                    pa_seek_mode_t seek);
pa_operation* pa_stream_cork(pa_stream* s, int b, pa_stream_success_cb_t cb, void* userdata);
void pa_operation_unref(pa_operation* o);

}  // extern "C"
