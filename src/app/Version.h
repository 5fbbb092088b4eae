#pragma once

// The library's own version, for the host's logs and the settings screen's fallback.
const char* nimbusVersion();
