// Placeholder for a library folder that holds no sources yet.
