// The unit that makes the core family's precompiled header (cmake/precompiled_headers.cmake).
