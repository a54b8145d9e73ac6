// The pictures of a shop live in its resources; a library needs one source of its own.
