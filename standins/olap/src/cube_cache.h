// The cubes a running server holds: each database is read from its fixture
// once and kept until the fixture is written again (the fixture tool gives
// every write a new stamp), as a server keeps its cubes loaded.
#pragma once

#include "cube.h"
#include "server_fixture.h"

#include <memory>

namespace kvolap {

// The database's cube, read now or kept from an earlier call; null (with why)
// when it does not read.
std::shared_ptr<const Cube> SharedCube(const ServerFixture& fixture, const std::string& application,
                                       const std::string& database, std::string& why);

} // namespace kvolap
