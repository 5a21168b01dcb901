/*
 * Builds sound files in memory. One path packs 16-bit samples into little-endian bytes and puts a
 * WAV header before PCM bytes; the other feeds samples in blocks through the Vorbis encoder, whose
 * packets enter an Ogg stream and leave it as pages appended to the output.
 */
#include "tools/writers/AudioWriters.h"

#include <algorithm>
#include <cstring>

#include <vorbis/vorbisenc.h>

namespace Writers {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

PcmSound pcm16(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    PcmSound sound;
    sound.channels = channels;
    sound.sampleRate = sampleRate;
    sound.bitsPerSample = 16;
    sound.samples.reserve(samples.size() * 2);
    // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is stored as FE FF.
    for (int16_t s : samples) put16(sound.samples, static_cast<uint16_t>(s));
    return sound;
}

std::vector<uint8_t> encodeWav(const PcmSound& sound) {
    const uint32_t blockAlign = static_cast<uint32_t>(sound.channels * sound.bitsPerSample / 8);
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size());
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: three data bytes give 4 + 8 + 16 + 8 +
    // 3 + 1 = 40 in a file of 48 bytes.
    put32(out, 4 + 8 + 16 + 8 + dataBytes + (dataBytes & 1));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint32_t>(sound.channels));
    put32(out, static_cast<uint32_t>(sound.sampleRate));
    put32(out, static_cast<uint32_t>(sound.sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, static_cast<uint32_t>(sound.bitsPerSample));
    putTag(out, "data");
    put32(out, dataBytes);
    out.insert(out.end(), sound.samples.begin(), sound.samples.end());
    // RIFF chunks are padded to even length; the RIFF size counts this byte but the data size does
    // not.
    if (dataBytes & 1) out.push_back(0);
    return out;
}

bool encodeOgg(const std::vector<int16_t>& samples, int channels, int sampleRate, float quality,
               std::vector<uint8_t>& out) {
    out.clear();
    if (channels < 1) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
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
    ogg_stream_init(&stream, 0x51564D55);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces the header packets out now, so that audio begins on a fresh page as Ogg
    // Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    // The division drops an incomplete last frame: 7 stereo samples give 3 frames.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t chunk = 4096;
    size_t done = 0;
    bool finished = false;
    while (!finished) {
        // For 10000 frames the passes take 4096, 4096, 1808 and then 0.
        size_t count = std::min(chunk, frames - done);
        if (count == 0) {
            // Writing zero frames tells the encoder that the input has ended, so it releases what
            // it still holds and marks the last packet.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        // Ends the loop even if no end-of-stream page came out above; the flush below writes
        // whatever is left.
        if (count == 0) finished = true;
    }
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    // The block is cleared before the dsp state it belongs to, and info last because the dsp state
    // refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return !out.empty();
}

}  // namespace Writers
