// The translation unit that carries the precompiled headers of src/precompiled.h.
