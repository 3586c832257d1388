#pragma once
// Reads sprites before anything shows them, so that no frame stops to read
// one: the first visit to a stage, its clear and its cards then draw at
// once. One thread of the lowest priority reads them one after another (it
// takes the time the frames leave over); each frame makes textures of what
// is ready, within a small share of the frame.
#include <atomic>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/render/sdl/SpriteCache.h"

namespace engine::sdl {

class DecodeAhead {
public:
    // The ids not loaded yet are read; largest file first.
    DecodeAhead(SpriteCache& cache, std::vector<std::string> ids);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Makes textures of the images read so far, for about budget seconds
    // (one at least, if any is ready).
    void adopt(double budgetSeconds);
    // Every image read and taken.
    bool done();

    // Every sprite of the folder, by id.
    static std::vector<std::string> allSprites(const std::filesystem::path& folder);

private:
    void run();

    SpriteCache& cache_;
    SpriteCache::Reader reader_;
    std::vector<std::string> ids_;
    std::mutex mutex_;
    std::deque<std::pair<std::string, SpriteCache::Decoded>> ready_;  // under mutex_
    std::size_t taken_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace engine::sdl
