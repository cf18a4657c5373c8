// Carries the shared precompiled headers; nothing else.
