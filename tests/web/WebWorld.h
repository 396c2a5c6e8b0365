#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessBackend.h"

// A headless engine with one component to start routines on. Network answers come in real
// time, so frames are run until a condition holds, with a generous limit against hangs.
struct WebWorld {
    headless::HeadlessBackend* backend;
    std::unique_ptr<engine::Engine> engine;
    engine::Component* host;

    WebWorld() {
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720, 60);
        backend = b.get();
        engine = std::make_unique<engine::Engine>(std::move(b));
        host = engine->Create("Host")->AddComponent<engine::Component>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }
    // True when the condition came true before the limit.
    bool RunUntil(const std::function<bool()>& condition, double limitSeconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};
