#pragma once

// The start-up component that brings the database to the latest schema.
class Database_Sample {
public:
    void Start();
    void Update() {}
};
