// Keeps the common kit library non-empty while the modules bring their own shared code.
namespace kit_detail { int placeholder_anchor = 0; }
