#pragma once
#include "catalogue/CatalogueFixture.h"
#include "db/Database.h"

// A fresh install with the real catalogues and a migrated database in the writable folder.
class LearnFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        Database::Close();
        CatalogueFixture::SetUp();
        ASSERT_TRUE(Database::MigrateSchemaToLatest());
    }
    void TearDown() override {
        Database::Close();
        CatalogueFixture::TearDown();
    }
    // What the next launch sees: the stores and the database as they reached the disk.
    static void Relaunch() {
        Database::Close();
        CatalogueFixture::Restart();
    }
};
