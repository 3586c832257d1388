#include "Ogg.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <vorbis/vorbisenc.h>

#include "Synth.h"

namespace assetgen {

namespace {
// Vorbis's own quality scale (-0.1 .. 1): at this one chiptune-like music
// at 22 kHz keeps its edges at about a tenth of the PCM size.
constexpr float kQuality = 0.3f;
constexpr int kSerial = 0x50756c6c;  // fixed, so that the bytes are reproducible
constexpr int kBlock = 1024;         // samples handed to the encoder at a time

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

bool writePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) == static_cast<std::size_t>(page.body_len);
}
}  // namespace

bool writeOgg(const std::string& path, const std::vector<float>& samples) {
    File out{std::fopen(path.c_str(), "wb")};
    if (!out.f) return false;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, kQuality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    bool ok = true;
    ogg_page page;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // The headers on pages of their own, as decoders expect.
    while (ok && ogg_stream_flush(&stream, &page) != 0) ok = writePage(out.f, page);

    std::size_t at = 0;
    bool ended = false, finishing = false;
    while (ok && !ended) {
        const std::size_t n = std::min<std::size_t>(kBlock, samples.size() - at);
        if (n == 0) {
            if (finishing) break;  // the end went out without an end page
            finishing = true;
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = std::clamp(samples[at + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ok && ogg_stream_pageout(&stream, &page) != 0) {
                    ok = writePage(out.f, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok && std::fflush(out.f) == 0;
}

}  // namespace assetgen
