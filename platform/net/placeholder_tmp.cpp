// Placeholder until the HTTP client lands.
namespace platform::http {}
