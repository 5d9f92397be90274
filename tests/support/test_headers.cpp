// The shared precompiled header of the tests is built with this file.
