// The skin module's process-wide settings: the files the two skins are
// built from, the language, the data folder that skin file paths start
// from, and the logical screen size.
#pragma once

#include <string>

#include "foundation/dimensions2.h"
#include "lark/plain_name.h"

namespace nurax::lark {

void set_skin_file(const std::string& file_name);
const std::string& skin_file();
void set_common_skin_file(const std::string& file_name);
const std::string& common_skin_file();

// The language code; it becomes part of file names, so a code that is not a
// plain name is replaced by default_localization (plain_localization).
void set_localization(const std::string& code);
const std::string& localization();

// The main skin's text file.
void set_localized_skin_file(const std::string& file_name);
const std::string& localized_skin_file();

// The resource manifest the main skin parses ("properties/resources.xml"
// until set), and the localized one; when that is not set, the name
// derived from the manifest and the language is used.
void set_resources_file(const std::string& file_name);
const std::string& resources_file();
void set_localized_resources_file(const std::string& file_name);
const std::string& localized_resources_file();
// The manifest's folder, its stem, "_", the language and its extension:
// "data/resources.xml" and "en" give "data/resources_en.xml".
std::string derived_localized_resources_file(const std::string& resources_file, const std::string& localization);

// The prefix of the file paths the skin reads ("data/" until set). The
// folder is the installation's choice ("data/@path", which the game's own
// data path reads too) and is kept as given, relative or absolute, with a
// '/' appended unless it ends in one; empty stays empty (the current
// folder).
inline constexpr const char* default_data_folder = "data/";
void set_data_folder(const std::string& folder);
const std::string& data_folder();

void set_screen_size(int width, int height);
math::Dimensions2<int> screen_size();

// When true, resources are loaded by id on demand; nothing sets it.
bool skin_uses_group_resources();
void set_skin_uses_group_resources(bool on_demand);

}  // namespace nurax::lark
