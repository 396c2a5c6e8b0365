/*
 * Pairs a name with a colour, shared read-only through MaterialRef.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace engine {

struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
};

using MaterialRef = std::shared_ptr<const Material>;

}  // namespace engine
