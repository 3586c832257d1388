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
#include "game/Cli.h"
#include "Icons.h"
#include "Labels.h"
#include "Ogg.h"
#include "game/Png.h"
#include "Sounds.h"
#include "Sprites.h"
#include "Synth.h"
#include "Text.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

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
    std::string outDir, japaneseFont, latinFont, music = "wav", iconsDir;
    int jaIndex = 0, laIndex = 0;
    auto app = cli::makeApp("pullshot_assetgen", "Draws the game's sprites and synthesises its sounds into a folder.");
    CLI::Option* outOpt = app->add_option("--out", outDir, "the folder to fill")->type_name("DIR");
    CLI::Option* jaOpt = app->add_option("--japanese-font", japaneseFont, "font file for Japanese text")->type_name("FILE");
    CLI::Option* jaIndexOpt = cli::addCount(*app, "--japanese-index", jaIndex, 0, 255, "face in the Japanese font file");
    CLI::Option* laOpt = app->add_option("--latin-font", latinFont, "font file for English text")->type_name("FILE");
    CLI::Option* laIndexOpt = cli::addCount(*app, "--latin-index", laIndex, 0, 255, "face in the English font file");
    CLI::Option* musicOpt = app->add_option("--music", music, "how the music is stored")
                                 ->capture_default_str()
                                 ->check(CLI::IsMember({"wav", "ogg"}));
    CLI::Option* iconsOpt = app->add_option("--icons", iconsDir, "only draw the web page's icons into this folder")
        ->type_name("DIR")
        ->excludes(outOpt)
        ->excludes(jaOpt)
        ->excludes(jaIndexOpt)
        ->excludes(laOpt)
        ->excludes(laIndexOpt)
        ->excludes(musicOpt);
    // --out and both fonts are needed unless only the icons are drawn.
    app->callback([&] {
        if (iconsOpt->count() > 0) return;
        for (const CLI::Option* o : {outOpt, jaOpt, laOpt})
            if (o->count() == 0) throw CLI::RequiredError(o->get_name());
    });
    if (const int code = cli::parse(*app, argc, argv); code >= 0) return code;
    if (iconsOpt->count() > 0) {
        if (const std::string error = writeIcons(iconsDir); !error.empty()) {
            std::cerr << "pullshot_assetgen: " << error << "\n";
            return 1;
        }
        return 0;
    }

    std::string error;
    const auto text = Typesetter::open(japaneseFont, jaIndex, latinFont, laIndex, &error);
    if (!text) {
        std::cerr << "pullshot_assetgen: " << error << "\n";
        return 1;
    }

    const fs::path out = outDir;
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
        if (s.language) manifest["sprites"].back()["language"] = s.language;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned k = 0; k < threads; ++k)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < images.size();)
                if (!game::writePng(images[i].path, images[i].w, images[i].h, images[i].rgba.data()).empty()) failed = true;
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
