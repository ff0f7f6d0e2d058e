// makesounds: writes the system's sounds, synthesized, as 16-bit PCM mono WAV files
// into the folder given: Erro.wav (a low buzz), Ok.wav (a short high beep) and
// Movida.wav (two rising notes: a box moved from another place).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

using Wave = std::function<double(double seconds)>;

std::vector<std::int16_t> render(double seconds, double amplitude, const Wave &wave)
{
    const int count = static_cast<int>(seconds * kRate);
    const int fade = kRate / 100; // 10 ms in and out, so that neither end clicks
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        const double value = amplitude * envelope * wave(double(i) / kRate);
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    }
    return samples;
}

// A square wave built from its first odd harmonics: buzzy without aliasing.
double buzz(double frequency, double t)
{
    double sum = 0;
    for (int k = 1; k * frequency < 3000; k += 2)
        sum += std::sin(2 * std::numbers::pi * k * frequency * t) / k;
    return sum * 4 / std::numbers::pi;
}

// A sine note from start for length seconds, faded in and out so that it does not click.
double note(double t, double start, double length, double frequency)
{
    const double into = t - start;
    if (into < 0 || into >= length)
        return 0;
    const double fade = 0.01;
    const double envelope = std::min({1.0, into / fade, (length - into) / fade});
    return envelope * std::sin(2 * std::numbers::pi * frequency * into);
}

void put16(std::ofstream &out, std::uint16_t v)
{
    const char bytes[] = {char(v & 0xff), char(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream &out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

bool write(const std::filesystem::path &path, const std::vector<std::int16_t> &samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);       // fmt chunk size
    put16(out, 1);        // PCM
    put16(out, 1);        // mono
    put32(out, kRate);
    put32(out, kRate * 2); // bytes per second
    put16(out, 2);        // bytes per frame
    put16(out, 16);       // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, std::uint16_t(s));
    return bool(out.flush());
}

} // namespace

int main(int argc, char **argv)
{
    const char *const usage = "usage: makesounds FOLDER\n";
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--version") {
        std::printf("makesounds %s\n", ENDERECAMENTO_VERSION);
        return 0;
    }
    if (argument == "--help" || argument == "-h") {
        std::printf("%sWrites the sounds of the screens, Erro.wav, Ok.wav and Movida.wav, into FOLDER (made when missing).\n",
                    usage);
        return 0;
    }
    // An option it does not know is not a folder's name.
    if (argc != 2 || argument.starts_with('-')) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::filesystem::path folder = argument;
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const auto erro = render(0.45, 0.45, [](double t) { return buzz(150, t); });
    const auto ok = render(0.12, 0.6, [](double t) { return std::sin(2 * std::numbers::pi * 1760 * t); });

    const auto movida = render(0.24, 0.6, [](double t) { return note(t, 0, 0.09, 1175) + note(t, 0.13, 0.11, 1568); });

    bool written = write(folder / "Erro.wav", erro);
    written = write(folder / "Ok.wav", ok) && written;
    written = write(folder / "Movida.wav", movida) && written;
    if (!written) {
        std::fprintf(stderr, "makesounds: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
