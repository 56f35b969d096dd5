/*
 * Creates the generated context and exits 0 when it carries an authority, otherwise 1.
 */
#include "platform/context.h"

int main() {
  auto context = create_application_context();
  return context.authority ? 0 : 1;
}
