// Generates the game's sprites and sounds into a folder:
//   sprites/<id>.png, audio/<id>.wav (the music <id>.ogg with --music ogg)
//   and manifest.json, which names each file.
// Usage: pullshot_assetgen --out DIR --japanese-font FILE [--japanese-index N]
//                          --latin-font FILE [--latin-index N] [--music wav|ogg]
//        pullshot_assetgen --icons DIR   (the web page's icons only, see Icons.h)
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Canvas.h"
#include "Icons.h"
#include "Labels.h"
#include "Ogg.h"
#include "Png.h"
#include "Sounds.h"
#include "Sprites.h"
#include "Synth.h"
#include "Text.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

constexpr const char* kUsage =
    "usage: pullshot_assetgen --out DIR --japanese-font FILE [--japanese-index N] --latin-font FILE "
    "[--latin-index N] [--music wav|ogg]\n"
    "       pullshot_assetgen --icons DIR\n";

// The colour the front end is meant to clear to around the stage floor.
constexpr const char* kBackground = "#3B3355";
// With --music ogg, clips this long are Vorbis too (the ending jingle).
constexpr double kLongClipSeconds = 3.0;

double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }

// Removes files of the given extension that an earlier run left in dir, so
// that the folder holds exactly what the manifest lists.
void clearOld(const fs::path& dir, const std::string& ext) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ext) fs::remove(e.path());
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "pullshot_assetgen: unexpected argument '" << a << "'\n" << kUsage;
            return 2;
        }
        opt[a.substr(2)] = argv[++i];
    }
    if (opt.count("icons")) {
        if (opt.size() != 1) {
            std::cerr << "pullshot_assetgen: --icons takes no other option\n" << kUsage;
            return 2;
        }
        if (const std::string error = writeIcons(opt["icons"]); !error.empty()) {
            std::cerr << "pullshot_assetgen: " << error << "\n";
            return 1;
        }
        return 0;
    }
    static const std::set<std::string> known = {"out", "japanese-font", "japanese-index", "latin-font", "latin-index",
                                                "music"};
    for (const auto& [k, v] : opt)
        if (!known.count(k)) {
            std::cerr << "pullshot_assetgen: unknown option --" << k << "\n" << kUsage;
            return 2;
        }
    if (!opt.count("out") || !opt.count("japanese-font") || !opt.count("latin-font")) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string music = opt.count("music") ? opt["music"] : "wav";
    if (music != "wav" && music != "ogg") {
        std::cerr << "pullshot_assetgen: --music: expected wav or ogg\n";
        return 2;
    }
    int jaIndex = 0, laIndex = 0;
    try {
        jaIndex = opt.count("japanese-index") ? std::stoi(opt["japanese-index"]) : 0;
        laIndex = opt.count("latin-index") ? std::stoi(opt["latin-index"]) : 0;
    } catch (const std::exception&) {
        std::cerr << "pullshot_assetgen: a font index must be an integer\n";
        return 2;
    }

    std::string error;
    const auto text = Typesetter::open(opt["japanese-font"], jaIndex, opt["latin-font"], laIndex, &error);
    if (!text) {
        std::cerr << "pullshot_assetgen: " << error << "\n";
        return 1;
    }

    const fs::path out = opt["out"];
    std::error_code ec;
    fs::create_directories(out / "sprites", ec);
    fs::create_directories(out / "audio", ec);
    if (ec) {
        std::cerr << "pullshot_assetgen: cannot create " << out.string() << ": " << ec.message() << "\n";
        return 1;
    }
    clearOld(out / "sprites", ".png");
    clearOld(out / "audio", ".wav");
    clearOld(out / "audio", ".ogg");

    nlohmann::ordered_json manifest;
    manifest["pixelsPerUnit"] = kPixelsPerUnit;
    manifest["background"] = kBackground;
    manifest["sprites"] = nlohmann::ordered_json::array();
    manifest["clips"] = nlohmann::ordered_json::array();

    // Drawing uses the fonts and runs on this thread; compressing the images
    // is most of the time and runs on all cores (the bytes do not depend on
    // which thread writes them).
    struct Image {
        std::string path;
        int w, h;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<Image> images;
    std::set<std::string> spriteIds, clipIds;
    std::vector<SpriteDef> sprites = spriteTable(*text);
    for (SpriteDef& l : labelTable(*text)) sprites.push_back(std::move(l));
    for (const SpriteDef& s : sprites) {
        if (!spriteIds.insert(s.id).second) {
            std::cerr << "pullshot_assetgen: sprite id '" << s.id << "' is defined twice\n";
            return 1;
        }
        const int w = static_cast<int>(std::lround(s.width * kPixelsPerUnit));
        const int h = static_cast<int>(std::lround(s.height * kPixelsPerUnit));
        Canvas c(w, h, kPixelsPerUnit);
        s.draw(c);
        const std::string file = "sprites/" + s.id + ".png";
        images.push_back({(out / file).string(), w, h, c.rgba8()});
        manifest["sprites"].push_back({{"id", s.id},
                                       {"file", file},
                                       {"width", w},
                                       {"height", h},
                                       {"worldSize", {rounded(s.width), rounded(s.height)}}});
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned k = 0; k < threads; ++k)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < images.size();)
                if (!writePng(images[i].path, images[i].w, images[i].h, images[i].rgba)) failed = true;
        });
    for (std::thread& t : workers) t.join();
    if (failed) {
        std::cerr << "pullshot_assetgen: cannot write the sprites in " << (out / "sprites").string() << "\n";
        return 1;
    }

    for (const SoundDef& d : soundTable()) {
        if (!clipIds.insert(d.id).second) {
            std::cerr << "pullshot_assetgen: clip id '" << d.id << "' is defined twice\n";
            return 1;
        }
        const std::vector<float> samples = d.render();
        const double seconds = static_cast<double>(samples.size()) / kSampleRate;
        // Short effects stay PCM: they are small and play without decoding.
        const bool ogg = music == "ogg" && (d.loop || seconds >= kLongClipSeconds);
        const std::string file = "audio/" + d.id + (ogg ? ".ogg" : ".wav");
        if (!(ogg ? writeOgg((out / file).string(), samples) : writeWav((out / file).string(), samples))) {
            std::cerr << "pullshot_assetgen: cannot write " << (out / file).string() << "\n";
            return 1;
        }
        manifest["clips"].push_back({{"id", d.id},
                                     {"file", file},
                                     {"sampleRate", kSampleRate},
                                     {"seconds", rounded(seconds)},
                                     {"loop", d.loop}});
    }

    std::ofstream m(out / "manifest.json");
    m << manifest.dump(2) << "\n";
    if (!m) {
        std::cerr << "pullshot_assetgen: cannot write " << (out / "manifest.json").string() << "\n";
        return 1;
    }
    return 0;
}
