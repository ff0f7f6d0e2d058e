// Looks like the plug-in to dlopen but lacks two of its three exports.
extern "C" __attribute__((visibility("default"))) void DBSync(void *, const char *, void *) {}
