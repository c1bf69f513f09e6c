// Placeholder so a layer with no sources yet still makes a library.
namespace corvane_empty_unit {}
