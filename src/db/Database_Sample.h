#pragma once
#include "platform/engine/Component.h"

// The start-up component that brings the database to the latest schema.
class Database_Sample : public engine::Component {
public:
    void Start() override;
    void Update() override {}
};
