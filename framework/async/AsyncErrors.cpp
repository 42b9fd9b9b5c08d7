/*
 * Turns a stored exception into text by rethrowing it and catching it locally, the standard way to
 * look inside an exception_ptr; a null pointer gives an empty string.
 */
#include "framework/async/AsyncErrors.h"

#include "framework/kernel/TypeName.h"

#include <typeinfo>

namespace fw {

std::string FullErrorText(const std::exception_ptr& error) {
  if (!error) {
    return {};
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // typeid on the caught reference yields the class actually thrown, not std::exception.
    return RuntimeFullTypeName(typeid(e)) + ": " + e.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string ErrorMessage(const std::exception_ptr& error) {
  if (!error) {
    return {};
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace fw
