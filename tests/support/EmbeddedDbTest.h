#pragma once

// The fixture of the data-service tests: a fresh embedded database per test.

#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// `db` is a new embedded database in `dir`, made before SetUp runs (a fixture
// that adds rows does so in its own SetUp). A failure to make it fails the
// test as an exception of the fixture's constructor.
class EmbeddedDbTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    fb::Attachment db = openNewEmbeddedDatabase(dir);
};
