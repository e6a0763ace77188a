// One image of a PipeWire video stream, as a screen cast's consumer takes it:
//   screen_cast_shot NODE_ID PATH
// connects to the stream of node NODE_ID, takes the first whole frame that
// comes, writes it to PATH as a binary PPM and exits 0; prints why and exits
// 1 where the stream fails or ends first. A screen cast sends a frame on
// damage only, and its first one when a consumer starts streaming, drawn
// then: a consumer started after the request is never shown an older
// screen.
//
// It is a stream of PipeWire's own, not GStreamer's pipewiresrc: that
// element sets `started` on its streaming thread once the stream streams,
// and its state change to PAUSED, on the application's thread, takes a
// `started` already set as a restart under way. When the streaming thread
// gets there first, as it does now and then on a loaded machine, it clears
// the flag and waits for a second start that never comes, for its full
// 30-second timeout, while the streaming thread waits for the PLAYING state.
#include <pipewire/pipewire.h>
#include <spa/debug/types.h>
#include <spa/param/video/format-utils.h>
#include <spa/param/video/type-info.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where each colour lies in a pixel of the 32-bit formats a screen cast
// offers in memory (mutter: BGRx, and BGRA where the stage has alpha).
struct PixelLayout {
    spa_video_format format;
    int red, green, blue;
};
constexpr std::array kLayouts = {
    PixelLayout{SPA_VIDEO_FORMAT_BGRx, 2, 1, 0}, PixelLayout{SPA_VIDEO_FORMAT_BGRA, 2, 1, 0},
    PixelLayout{SPA_VIDEO_FORMAT_RGBx, 0, 1, 2}, PixelLayout{SPA_VIDEO_FORMAT_RGBA, 0, 1, 2},
    PixelLayout{SPA_VIDEO_FORMAT_xRGB, 1, 2, 3}, PixelLayout{SPA_VIDEO_FORMAT_ARGB, 1, 2, 3},
    PixelLayout{SPA_VIDEO_FORMAT_xBGR, 3, 2, 1}, PixelLayout{SPA_VIDEO_FORMAT_ABGR, 3, 2, 1},
};
constexpr uint32_t kBytesPerPixel = 4;
constexpr uint32_t kMaxSide = 16384;

struct Shot {
    pw_main_loop *loop = nullptr;
    pw_stream *stream = nullptr;
    const char *path = nullptr;
    const PixelLayout *layout = nullptr;
    spa_rectangle size{};
    bool streamed = false;
    std::string error; // empty once the image is written
};

void Finish(Shot &shot, std::string error)
{
    shot.error = std::move(error);
    pw_main_loop_quit(shot.loop);
}

void StateChanged(void *data, pw_stream_state, pw_stream_state state, const char *error)
{
    auto &shot = *static_cast<Shot *>(data);
    if (state == PW_STREAM_STATE_STREAMING)
        shot.streamed = true;
    else if (state == PW_STREAM_STATE_ERROR)
        Finish(shot,
               std::string("the stream failed: ") + (error != nullptr ? error : "no reason given"));
    else if (state == PW_STREAM_STATE_UNCONNECTED && shot.streamed)
        Finish(shot, "the stream ended before a frame came");
}

void ParamChanged(void *data, uint32_t id, const spa_pod *param)
{
    auto &shot = *static_cast<Shot *>(data);
    if (id != SPA_PARAM_Format)
        return;
    shot.layout = nullptr;
    if (param == nullptr)
        return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0)
        return Finish(shot, "the stream's format is not raw video");
    for (const PixelLayout &layout : kLayouts) {
        if (layout.format == info.format)
            shot.layout = &layout;
    }
    if (shot.layout == nullptr)
        return Finish(shot, std::string("the stream's pixel format is ") +
                                spa_debug_type_find_name(spa_type_video_format, info.format));
    if (info.size.width == 0 || info.size.height == 0 || info.size.width > kMaxSide ||
        info.size.height > kMaxSide)
        return Finish(shot, "the stream's frames are " + std::to_string(info.size.width) + " x " +
                                std::to_string(info.size.height));
    shot.size = info.size;

    // Buffers in memory this process can map, and each frame's header,
    // which says whether the producer could fill it.
    std::array<uint8_t, 1024> storage{};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage.data(), storage.size());
    std::array<const spa_pod *, 2> params = {
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd)))),
        static_cast<const spa_pod *>(
            spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
                                       SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
                                       SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
    };
    pw_stream_update_params(shot.stream, params.data(), params.size());
}

uint64_t RowStride(const Shot &shot, const spa_chunk &chunk)
{
    return chunk.stride > 0 ? uint64_t(chunk.stride) : uint64_t(shot.size.width) * kBytesPerPixel;
}

// Whether BUFFER holds a whole frame: the producer marks one it could not
// fill (or one that only moves the pointer) corrupted or empty.
bool WholeFrame(const Shot &shot, const spa_buffer &buffer)
{
    const auto *header = static_cast<const spa_meta_header *>(
        spa_buffer_find_meta_data(&buffer, SPA_META_Header, sizeof(spa_meta_header)));
    if (header != nullptr && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) != 0)
        return false;
    if (buffer.n_datas < 1 || buffer.datas[0].data == nullptr || buffer.datas[0].chunk == nullptr)
        return false;
    const spa_chunk &chunk = *buffer.datas[0].chunk;
    if ((chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) != 0 || chunk.size == 0)
        return false;
    return uint64_t(chunk.offset) + RowStride(shot, chunk) * (shot.size.height - 1) +
               uint64_t(shot.size.width) * kBytesPerPixel <=
           buffer.datas[0].maxsize;
}

std::string Write(const Shot &shot, const spa_buffer &buffer)
{
    const spa_data &data = buffer.datas[0];
    const uint32_t width = shot.size.width, height = shot.size.height;
    const uint64_t stride = RowStride(shot, *data.chunk);
    const auto *pixels = static_cast<const uint8_t *>(data.data) + data.chunk->offset;
    std::vector<uint8_t> row(size_t(width) * 3);
    FILE *file = std::fopen(shot.path, "wb");
    if (file == nullptr)
        return std::string("cannot write ") + shot.path;
    bool written = std::fprintf(file, "P6\n%u %u\n255\n", width, height) > 0;
    for (uint32_t y = 0; written && y < height; ++y) {
        const uint8_t *in = pixels + stride * y;
        for (uint32_t x = 0; x < width; ++x, in += kBytesPerPixel) {
            row[3 * x] = in[shot.layout->red];
            row[3 * x + 1] = in[shot.layout->green];
            row[3 * x + 2] = in[shot.layout->blue];
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    if (std::fclose(file) != 0 || !written)
        return std::string("cannot write ") + shot.path;
    return {};
}

void Process(void *data)
{
    auto &shot = *static_cast<Shot *>(data);
    pw_buffer *buffer = pw_stream_dequeue_buffer(shot.stream);
    if (buffer == nullptr)
        return;
    if (shot.layout != nullptr && WholeFrame(shot, *buffer->buffer))
        Finish(shot, Write(shot, *buffer->buffer));
    pw_stream_queue_buffer(shot.stream, buffer);
}

} // namespace

int main(int argc, char *argv[])
{
    char *end = nullptr;
    const unsigned long node = argc == 3 ? std::strtoul(argv[1], &end, 10) : 0;
    if (argc != 3 || end == argv[1] || *end != '\0' || node >= SPA_ID_INVALID) {
        std::fprintf(stderr, "usage: screen_cast_shot NODE_ID PATH\n");
        return 2;
    }
    pw_init(&argc, &argv);
    Shot shot;
    shot.path = argv[2];
    shot.error = "no frame came";
    shot.loop = pw_main_loop_new(nullptr);
    pw_context *context = pw_context_new(pw_main_loop_get_loop(shot.loop), nullptr, 0);
    pw_core *core = context != nullptr ? pw_context_connect(context, nullptr, 0) : nullptr;
    if (core == nullptr) {
        std::fprintf(stderr, "cannot connect to PipeWire\n");
        return 1;
    }
    shot.stream = pw_stream_new(core, "swatchling-test-shot",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                  "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = StateChanged;
    events.param_changed = ParamChanged;
    events.process = Process;
    spa_hook listener{};
    pw_stream_add_listener(shot.stream, &listener, &events, &shot);

    // Raw video in any of the layouts above, of any size.
    std::array<uint8_t, 1024> storage{};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage.data(), storage.size());
    spa_pod_frame frame{};
    spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add(&builder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
                        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), 0);
    spa_pod_builder_prop(&builder, SPA_FORMAT_VIDEO_format, 0);
    spa_pod_frame choice{};
    spa_pod_builder_push_choice(&builder, &choice, SPA_CHOICE_Enum, 0);
    spa_pod_builder_id(&builder, kLayouts[0].format);
    for (const PixelLayout &layout : kLayouts)
        spa_pod_builder_id(&builder, layout.format);
    spa_pod_builder_pop(&builder, &choice);
    const spa_rectangle smallest{1, 1}, largest{kMaxSide, kMaxSide}, usual{1024, 768};
    spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_size,
                        SPA_POD_CHOICE_RANGE_Rectangle(&usual, &smallest, &largest), 0);
    const spa_pod *format = static_cast<const spa_pod *>(spa_pod_builder_pop(&builder, &frame));

    pw_stream_connect(shot.stream, PW_DIRECTION_INPUT, uint32_t(node),
                      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                                   PW_STREAM_FLAG_MAP_BUFFERS |
                                                   PW_STREAM_FLAG_DONT_RECONNECT),
                      &format, 1);
    pw_main_loop_run(shot.loop);

    // The stream's own end is no news now.
    spa_hook_remove(&listener);
    pw_stream_destroy(shot.stream);
    pw_core_disconnect(core);
    pw_context_destroy(context);
    pw_main_loop_destroy(shot.loop);
    pw_deinit();
    if (!shot.error.empty()) {
        std::fprintf(stderr, "%s\n", shot.error.c_str());
        return 1;
    }
    return 0;
}
