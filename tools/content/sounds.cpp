// The sounds, synthesised from recipes (content/sounds.txt, and an add-on's own) and
// written as 16-bit PCM wave files.
#include <math.h>

#include "tools/content/content.h"
#include "tools/content/content_file.h"
#include "tools/content/picture.h"

// Turns text recipes into mono 16-bit wave files. sound_recipes_write walks the lines in order: a
// "sound" line opens an empty sample buffer, each layer line is checked by layer_read and summed
// into it by layer_add, and "end" passes it to wave_write. The last step scales the loudest sample
// to a fixed level, so the amplitudes of layers count only relative to each other within one
// sound.
enum { SOUND_RATE = 22050 };
static const float TWO_PI = 6.2831853f;

enum LayerKind { LK_NOISE, LK_TONE, LK_RING };

// Start, attack and decay are in seconds, the later fields in Hz. Zero turns a filter, the peak or
// the glide off. Noise uses lowpass, highpass and peak, a tone uses freq and to, and a ring only
// freq.
struct Layer {
    LayerKind kind;
    float amplitude, start, attack, decay, lowpass, highpass, peak, freq, to;
};

// Level of a layer at time t: a linear attack, then a fall to a third every `decay`
// seconds.
static float layer_envelope(const Layer& layer, float t)
{
    float local = t - layer.start;
    if (local < 0)
        return 0;
    float rise = layer.attack > 0 && local < layer.attack ? local / layer.attack : 1;
    // The constant is ln 3: after one decay the level is 1/3, after two 1/9. The fall already runs
    // during the attack, so a long attack never reaches full level. Decay must be above 0, which
    // layer_read checks.
    return rise * expf(-local * 1.0986123f / layer.decay);
}

// Adds one layer into the samples.
static void layer_add(const Layer& layer, std::vector<float>* samples, uint32_t seed)
{
    Rng rng = rng_make(seed);
    size_t count = samples->size();
    float length = (float)count / SOUND_RATE;
    float low = 0, high_low = 0, phase = 0;
    // Band-pass resonator for `peak`, a two-pole filter of Q about 4.
    float b_w = layer.peak > 0 ? TWO_PI * layer.peak / SOUND_RATE : 0;
    float b_alpha = sinf(b_w) / (2 * 4.0f), b_norm = 1 + b_alpha;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // One-pole filter coefficients. A lowpass of 1000 Hz gives about 0.25 per sample; without a
    // lowpass, 1 lets the input through unchanged.
    float lowpass_k = layer.lowpass > 0 ? 1 - expf(-TWO_PI * layer.lowpass / SOUND_RATE) : 1;
    float highpass_k = layer.highpass > 0 ? 1 - expf(-TWO_PI * layer.highpass / SOUND_RATE) : 0;
    static const float ring_ratios[4] = {1, 2.756f, 5.404f, 8.933f}, ring_levels[4] = {1, 0.6f, 0.4f, 0.25f};
    float ring_phase[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < count; i++) {
        float t = (float)i / SOUND_RATE;
        float envelope = layer_envelope(layer, t);
        float value = 0;
        switch (layer.kind) {
        case LK_NOISE: {
            // Noise is drawn and filtered from the first sample on, even while the envelope is
            // still 0, so the filters have settled by a later start.
            float x = rng_range(&rng, -1, 1);
            if (layer.peak > 0) {
                float y = (b_alpha * x - b_alpha * x2 + 2 * cosf(b_w) * y1 - (1 - b_alpha) * y2) / b_norm;
                // The older value has to be shifted before the newer one is overwritten. x1 is
                // absent from the formula but becomes the next x2.
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                x = y * 3;
            }
            low += lowpass_k * (x - low);
            // high_low follows the slow part of the signal, and subtracting it leaves the high
            // part.
            high_low += highpass_k * (low - high_low);
            value = layer.highpass > 0 ? low - high_low : low;
            break;
        }
        case LK_TONE: {
            float to = layer.to > 0 ? layer.to : layer.freq;
            // The pitch moves by equal ratios: from 800 to 200 Hz it passes 400 halfway. The glide
            // spans the whole sound, so a layer that starts late enters partway through. Summing
            // the phase keeps the wave free of jumps.
            phase += TWO_PI * layer.freq * powf(to / layer.freq, t / length) / SOUND_RATE;
            value = sinf(phase);
            break;
        }
        case LK_RING:
            for (int k = 0; k < 4; k++) {
                ring_phase[k] += TWO_PI * layer.freq * ring_ratios[k] / SOUND_RATE;
                float local = t - layer.start;
                // Each higher partial fades faster, by another factor of e^(-8t), so the ring
                // starts bright and ends near its base tone.
                value += sinf(ring_phase[k]) * ring_levels[k] * (local > 0 ? expf(-local * k * 8.0f) : 0);
            }
            value *= 0.5f;
            break;
        }
        (*samples)[i] += value * envelope * layer.amplitude;
    }
}

static float layer_key(const Source& source, const SourceLine& line, const char* key, float fallback)
{
    float number = source_option_number(source, line, 2, key, fallback);
    if (number < 0)
        source_fail(source, line, "%s must be 0 or more", key);
    return number;
}

static Layer layer_read(const Source& source, const SourceLine& line, float length)
{
    Layer layer;
    const std::string& kind = line.words[0];
    if (kind == "noise")
        layer.kind = LK_NOISE;
    else if (kind == "tone")
        layer.kind = LK_TONE;
    else if (kind == "ring")
        layer.kind = LK_RING;
    else
        source_fail(source, line, "unknown layer '%s'", kind.c_str());
    source_expect_keys(source, line, 2, {"start", "attack", "decay", "lowpass", "highpass", "peak", "freq", "to"});
    layer.amplitude = source_number(source, line, 1);
    layer.start = layer_key(source, line, "start", 0);
    layer.attack = layer_key(source, line, "attack", 0);
    layer.decay = layer_key(source, line, "decay", length);
    layer.lowpass = layer_key(source, line, "lowpass", 0);
    layer.highpass = layer_key(source, line, "highpass", 0);
    layer.peak = layer_key(source, line, "peak", 0);
    layer.freq = layer_key(source, line, "freq", 0);
    layer.to = layer_key(source, line, "to", 0);
    if (layer.decay <= 0)
        source_fail(source, line, "decay must be above 0");
    if (layer.kind != LK_NOISE && layer.freq <= 0)
        source_fail(source, line, "a %s needs freq=HZ", kind.c_str());
    // Half the sample rate, 11025 Hz, is the highest frequency the samples can hold. Above it a
    // tone would fold back to a lower one.
    if (layer.freq >= SOUND_RATE / 2 || layer.to >= SOUND_RATE / 2 || layer.peak >= SOUND_RATE / 2)
        source_fail(source, line, "frequencies must stay below %d Hz", SOUND_RATE / 2);
    return layer;
}

static void wave_write(const std::string& relative, const std::vector<float>& samples)
{
    float peak = 0;
    for (float s : samples)
        peak = fmaxf(peak, fabsf(s));
    // The peak lands at about 29163, below the 16-bit limit, so the cast below cannot overflow.
    // Silence takes gain 0 instead of dividing by zero.
    float gain = peak > 0 ? 0.89f * 32767 / peak : 0;
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    uint32_t data_size = (uint32_t)samples.size() * 2;
    // The RIFF size counts all that follows it: 4 for "WAVE", 24 for the format chunk, 8 for the
    // data header, then the samples.
    bytes_put_u32(&bytes, 36 + data_size);
    for (char c : std::string("WAVEfmt "))
        bytes.push_back((uint8_t)c);
    bytes_put_u32(&bytes, 16);
    bytes_put_u16(&bytes, 1);                 // PCM
    bytes_put_u16(&bytes, 1);                 // mono
    bytes_put_u32(&bytes, SOUND_RATE);
    bytes_put_u32(&bytes, SOUND_RATE * 2);
    bytes_put_u16(&bytes, 2);
    bytes_put_u16(&bytes, 16);
    for (char c : std::string("data"))
        bytes.push_back((uint8_t)c);
    bytes_put_u32(&bytes, data_size);
    size_t fade = SOUND_RATE / 200;     // 5 ms at the end against a click
    for (size_t i = 0; i < samples.size(); i++) {
        // The fade covers 110 samples, the last one scaled by 1/110.
        size_t left = samples.size() - i;
        float s = samples[i] * gain * (left < fade ? (float)left / fade : 1);
        bytes_put_u16(&bytes, (uint16_t)(int16_t)lrintf(s));
    }
    content_write(relative, bytes.data(), bytes.size());
}

void sound_recipes_write(const char* source_name, const char* folder)
{
    Source source = source_read(source_name);
    const SourceLine* open = nullptr;
    std::string file;
    std::vector<float> samples;
    float length = 0;
    for (const SourceLine& line : source.lines) {
        const std::string& what = line.words[0];
        if (what == "sound") {
            if (open)
                source_fail(source, line, "sound inside the sound of line %d", open->number);
            source_expect_words(source, line, 3);
            file = source_word(source, line, 1);
            length = source_number(source, line, 2);
            if (length <= 0 || length > 5)
                source_fail(source, line, "a sound lasts above 0 and up to 5 seconds");
            samples.assign((size_t)(length * SOUND_RATE), 0.0f);
            open = &line;
        } else if (!open) {
            source_fail(source, line, "'%s' outside a sound", what.c_str());
        } else if (what == "end") {
            // The names are simply joined, so folder must end with its separator.
            wave_write(folder + file, samples);
            open = nullptr;
        } else {
            // The noise seed depends on the line number, so moving a recipe changes its noise.
            layer_add(layer_read(source, line, length), &samples, (uint32_t)line.number * 977u);
        }
    }
    // A sound is written only at its "end", so a last one left open has to be reported here.
    if (open)
        content_fail(source.path, "the sound of line %d has no end", open->number);
}

void sounds_write(void)
{
    sound_recipes_write("sounds.txt", "sound/");
}
