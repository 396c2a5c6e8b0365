#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

// A burst of paper scraps in the crayon colours, thrown up, falling and fading: praise that
// needs no words. The object destroys itself when the scraps have gone.
class Confetti : public engine::Component {
public:
    static constexpr double DURATION = 1.5;
    static constexpr const char* OBJECT_NAME = "Confetti";

    // Throws `pieces` scraps from `from` (in `parent`'s units), drawn at `depth`.
    static Confetti* Burst(engine::GameObject* parent, engine::Vec2 from, int pieces, int depth);

protected:
    void Update() override;

private:
    struct Piece {
        engine::ObjectHandle object;
        engine::Vec2 velocity;
    };
    std::vector<Piece> pieces_;
    double start_ = 0, last_ = 0;
};
