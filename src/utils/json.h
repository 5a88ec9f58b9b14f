#pragma once
// The one JSON type of the core: keeps key order and the kind of every number,
// so 500.0 is written "500.0" and 9.0 reads back as a real.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
