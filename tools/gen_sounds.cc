// Writes the sample project's own sounds: a short tune as a standard MIDI file
// (music/greenvale.mid: eight bars of a flute over guitar chords, about 16 s) and a chime as a
// WAV file (sound/chime.wav: two struck tones, 0.8 s, 22,050 Hz mono). Everything is computed
// here, so the files are the same on every machine.
//
//     build/tools/gen_sounds data/sample
#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Composes a MIDI file and a WAV file as byte strings in memory, and main writes them out. For the
// tune, add_notes turns each voice into events at absolute ticks; tune merges the voices by
// sorting and then converts the ticks to the deltas MIDI stores. For the chime, the samples are
// computed first because the header holds their size. MIDI numbers go through put_big and WAV
// numbers through put_little, as the two formats use opposite byte orders. This constant ties note
// lengths to the division in the MIDI header.
constexpr int TICKS_PER_BEAT = 96;

void put_big(std::string& out, uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xFF);
}

void put_little(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A MIDI variable-length quantity.
void put_delta(std::string& out, uint32_t ticks) {
    // Seven bits are stored per byte, the highest group first, with the top bit set on each byte
    // but the last. The groups are stacked in buffer in reverse and then popped: 384 ticks become
    // 0x83 0x00, while 96 fits in the single byte 0x60. Four groups fill the buffer, so ticks must
    // stay below 2^28.
    uint32_t buffer = ticks & 0x7F;
    while ((ticks >>= 7) > 0) buffer = buffer << 8 | 0x80 | (ticks & 0x7F);
    for (;;) {
        out += static_cast<char>(buffer & 0xFF);
        if (!(buffer & 0x80)) break;
        buffer >>= 8;
    }
}

struct Event {
    // Counted from the start of the track; tune turns it into the distance from the previous
    // event.
    uint32_t tick;
    std::string bytes;
};

struct Note {
    int pitch;  // MIDI note number, 0 for a rest
    double beats;
};

void add_notes(std::vector<Event>& events, int channel, const std::vector<Note>& notes,
               int velocity) {
    // Each call starts again at tick 0, so voices added by separate calls sound together.
    uint32_t tick = 0;
    for (const Note& note : notes) {
        const auto length = static_cast<uint32_t>(note.beats * TICKS_PER_BEAT);
        if (note.pitch > 0) {
            events.push_back({tick,
                              {static_cast<char>(0x90 | channel), static_cast<char>(note.pitch),
                               static_cast<char>(velocity)}});
            // The note ends 4 ticks early, so a repeated pitch is released before it is struck
            // again. A one-beat note lasts 92 of its 96 ticks; lengths must stay above 4 ticks.
            events.push_back(
                {tick + length - 4,
                 {static_cast<char>(0x80 | channel), static_cast<char>(note.pitch), 0}});
        }
        tick += length;
    }
}

std::string tune() {
    enum {
        G3 = 55,
        A3 = 57,
        B3 = 59,
        C4 = 60,
        D4 = 62,
        E4 = 64,
        F4 = 65,
        G4 = 67,
        A4 = 69,
        B4 = 71,
        C5 = 72,
        D5 = 74,
        E5 = 76,
        F5 = 77,
        G5 = 79,
        A5 = 81,
        C6 = 84
    };
    // The beats add up to 32, the same as the eight chords of four beats each, so melody and
    // accompaniment end together.
    const std::vector<Note> melody = {{E5, 1}, {G5, 1}, {E5, 1}, {C5, 1}, {A4, 1}, {C5, 1}, {E5, 2},
                                      {F5, 1}, {E5, 1}, {D5, 1}, {C5, 1}, {D5, 2}, {B4, 1}, {G4, 1},
                                      {E5, 1}, {G5, 1}, {C6, 2}, {A5, 1}, {G5, 1}, {F5, 1}, {A5, 1},
                                      {G5, 1}, {F5, 1}, {E5, 1}, {D5, 1}, {C5, 4}};
    const std::vector<std::vector<int>> chords = {{C4, E4, G4}, {A3, C4, E4}, {F4, A4, C5},
                                                  {G3, B3, D4}, {C4, E4, G4}, {F4, A4, C5},
                                                  {G3, B3, D4}, {C4, E4, G4}};
    std::vector<Event> events;
    // Tempo 120 beats a minute; flute on channel 0, nylon guitar on channel 1.
    events.push_back({0, std::string("\xFF\x51\x03\x07\xA1\x20", 6)});
    events.push_back({0, std::string("\xC0\x49", 2)});
    events.push_back({0, std::string("\xC1\x18", 2)});
    add_notes(events, 0, melody, 96);
    for (size_t voice = 0; voice < 3; ++voice) {
        std::vector<Note> line;
        for (const auto& chord : chords) line.push_back({chord[voice], 4});
        add_notes(events, 1, line, 56);
    }
    // The sort has to be stable: the tempo and instrument events were added first at tick 0 and
    // must stay ahead of the notes that start there.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::string track;
    uint32_t now = 0;
    for (const Event& event : events) {
        put_delta(track, event.tick - now);
        track += event.bytes;
        now = event.tick;
    }
    put_delta(track, TICKS_PER_BEAT);
    // The explicit length keeps the final zero byte, which would otherwise end the string early.
    track += std::string("\xFF\x2F\x00", 3);

    std::string file = "MThd";
    put_big(file, 6, 4);
    put_big(file, 0, 2);  // format 0: one track
    put_big(file, 1, 2);
    put_big(file, TICKS_PER_BEAT, 2);
    file += "MTrk";
    // The chunk length precedes the data, which is why the whole track is built before the header.
    put_big(file, static_cast<uint32_t>(track.size()), 4);
    return file + track;
}

std::string chime() {
    constexpr int RATE = 22050;
    constexpr double SECONDS = 0.8;
    // 22050 * 0.8 gives 17640 samples, or 35280 bytes of data.
    const int samples = static_cast<int>(RATE * SECONDS);
    struct Strike {
        double start, frequency;
    };
    const Strike strikes[] = {{0.0, 880.0}, {0.15, 1318.5}};
    std::string data;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / RATE;
        double value = 0;
        for (const Strike& strike : strikes) {
            if (t < strike.start) continue;
            const double since = t - strike.start;
            // The second factor ramps up over the first 1/400 s to avoid a click, and the
            // exponential lets the tone fall to about 5 percent after half a second.
            const double envelope = std::exp(-since * 6.0) * std::min(1.0, since * 400.0);
            value += envelope * (std::sin(2 * M_PI * strike.frequency * since) +
                                 0.3 * std::sin(2 * M_PI * 2 * strike.frequency * since));
        }
        // One strike stays within 1.3, so two give at most 2.6 * 9000 = 23400, which fits in 16
        // bits.
        const auto sample = static_cast<int16_t>(std::lround(value * 9000.0));
        put_little(data, static_cast<uint16_t>(sample), 2);
    }
    std::string file = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 36 bytes of remaining header plus the data.
    put_little(file, static_cast<uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    put_little(file, 16, 4);
    put_little(file, 1, 2);  // PCM
    put_little(file, 1, 2);  // mono
    put_little(file, RATE, 4);
    // Bytes per second, at 2 bytes per sample; the next two fields are the bytes per sample frame
    // and the bits per sample.
    put_little(file, RATE * 2, 4);
    put_little(file, 2, 2);
    put_little(file, 16, 2);
    file += "data";
    put_little(file, static_cast<uint32_t>(data.size()), 4);
    return file + data;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROJECT_DIR\n", argv[0]);
        return 1;
    }
    const std::string dir = argv[1];
    try {
        for (const char* folder : {"music", "sound"})
            g_mkdir_with_parents(Glib::build_filename(dir, folder).c_str(), 0755);
        Glib::file_set_contents(Glib::build_filename(dir, "music", "greenvale.mid"), tune());
        Glib::file_set_contents(Glib::build_filename(dir, "sound", "chime.wav"), chime());
    } catch (const Glib::Error& error) {
        std::fprintf(stderr, "%s\n", error.what().c_str());
        return 1;
    }
    return 0;
}
