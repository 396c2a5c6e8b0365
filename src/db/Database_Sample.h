#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

// The start-up component that brings the database to the latest schema.
class Database_Sample : public engine::Component {
public:
    static constexpr double kRetrySeconds = 5.0;

    void Start() override;
    void Update() override {}

private:
    engine::Routine RetryMigration();
    engine::Routine MigrateAfterFirstFrame();
};
