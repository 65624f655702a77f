// The unit that makes the tests family's precompiled header (cmake/precompiled_headers.cmake).
