#!/usr/bin/env python3
"""Writes the IFC classes and their reflection tables: generate.py OUTPUT_FOLDER. README.md describes the input."""

import sys
from collections import namedtuple
from pathlib import Path

Attribute = namedtuple("Attribute", "name type depth")
Inverse = namedtuple("Inverse", "name source attribute")

SIMPLE_KINDS = {"REAL": "Real", "NUMBER": "Real", "INTEGER": "Integer", "BOOLEAN": "Boolean", "LOGICAL": "Logical",
                "STRING": "Text", "BINARY": "Text"}
NAMED_SIMPLE_TYPES = {"REAL": "IfcReal", "INTEGER": "IfcInteger", "LOGICAL": "IfcLogical"}
RAW_LIST_ITEMS = {"Real": "double", "Integer": "int"}
# Where the position of an IFC2X3 attribute misleads: its successor, or None if it has none.
SUCCESSORS = {"ExtendedProperties": "Properties", "UrlReference": "URLReference", "ApprovalStatus": "Status",
              "ApprovalLevel": "Level", "ApprovalQualifier": "Qualifier", "CentreOfGravityInY": None,
              "ResourceGroup": None, "TextureType": None}
BANNER = "// Generated from the schema tables of buildingSMART International Limited. Do not edit.\n"


def parse_attribute(name, spelling):
    item = spelling.replace("list<", "").rstrip(">?")
    return Attribute(name, NAMED_SIMPLE_TYPES.get(item, item), spelling.count("list<"))


class Schema:
    def __init__(self, path):
        self.underlying, self.enumerators, self.members = {}, {}, {}
        self.supertype, self.own_attributes, self.inverses = {}, {}, {}
        for line in path.read_text().splitlines():
            if not line.startswith("#"):
                self.add(*[field if field != "-" else "" for field in line.split("\t")])
        self.names = sorted([*self.underlying, *self.enumerators, *self.members, *self.own_attributes], key=str.upper)
        self.entities = [name for name in self.names if name in self.own_attributes]

    def add(self, category, name, definition, attributes="", inverses=""):
        if category == "type":
            self.underlying[name] = definition
            if definition.startswith("Ifc"):
                self.supertype[name] = definition
        elif category == "enum":
            self.enumerators[name] = definition.split()
        elif category == "select":
            self.members[name] = definition.split()
        else:
            if definition:
                self.supertype[name] = definition
            self.own_attributes[name] = [parse_attribute(*item.split(":")) for item in attributes.split()]
            self.inverses[name] = [Inverse(*item.replace(":", ".").split(".")) for item in inverses.split()]

    def lineage(self, name):
        """The type and its supertypes, the root first."""
        return (self.lineage(self.supertype[name]) if name in self.supertype else []) + [name]

    def attributes(self, entity):
        return [attribute for owner in self.lineage(entity) for attribute in self.own_attributes[owner]]

    def slots(self, entity):
        """Every member of the class in memory order."""
        return [slot for owner in self.lineage(entity) for slot in self.own_attributes[owner] + self.inverses[owner]]

    def kind(self, name):
        if name in SIMPLE_KINDS:
            return SIMPLE_KINDS[name]
        if name in self.underlying:
            return "List" if self.underlying[name].startswith("list<") else self.kind(self.underlying[name])
        return "Enumeration" if name in self.enumerators else "Select" if name in self.members else "Entity"

    def choices(self, name):
        """The type itself and, for a select, its members through nested selects."""
        return {name}.union(*[self.choices(member) for member in self.members.get(name, [])])

    def holds_only_entities(self, name):
        return all(self.kind(choice) in ("Entity", "Select") for choice in self.choices(name))

    def item_type(self, name):
        return parse_attribute(name, self.underlying[name]).type


class LegacyMapping:
    """How the statements of the older schema fill the classes of the current one."""

    def __init__(self, old, new):
        self.old, self.new = old, new
        self.target = {name: next((owner for owner in reversed(old.lineage(name)) if owner in new.own_attributes), None)
                       for name in old.entities}
        self.narrowed = set()
        self.positions = {name: self.match(name) if self.target[name] else [] for name in old.entities}

    def match(self, entity):
        """For each old attribute the position of the new one, or None."""
        target = self.target[entity]
        old, new = self.old.attributes(entity), self.new.attributes(target)
        old_names, new_names = [item.name for item in old], [item.name for item in new]
        shared_count = min(len(self.old.attributes(target)), len(new))
        positions = []
        for index, attribute in enumerate(old):
            position, name = None, SUCCESSORS.get(attribute.name, attribute.name)
            if name in new_names:
                position = new_names.index(name)
            elif name and index < shared_count and new[index].name not in old_names:
                position = index
            if position is not None and not self.agree(attribute, new[position]):
                position = None
            if position is not None and self.is_narrowed(attribute.type, new[position].type):
                self.narrowed.add((target, new[position].name))
            positions.append(position)
        return positions

    def agree(self, old, new):
        old_kind, new_kind = self.old.kind(old.type), self.new.kind(new.type)
        kinds = {old_kind, new_kind}
        if old.depth != new.depth:
            return False
        if kinds <= {"Entity", "Select"}:
            return any(self.fits(name, new.type) for name in self.instances(old.type))
        if (old_kind, new_kind) == ("Enumeration", "Text"):
            return old.name == new.name
        return len(kinds) == 1 or kinds in ({"Real", "Integer"}, {"Boolean", "Logical"})

    def instances(self, old_type):
        choices = self.old.choices(old_type)
        entities = [name for name in self.old.entities if choices.intersection(self.old.lineage(name))]
        return entities + [name for name in choices if self.old.kind(name) not in ("Entity", "Select")]

    def fits(self, old_name, new_type):
        name = self.target.get(old_name, old_name)
        return name is not None and bool(self.new.choices(new_type).intersection(self.new.lineage(name)))

    def is_narrowed(self, old_type, new_type):
        if self.old.kind(old_type) not in ("Entity", "Select"):
            return False
        kept = [name for name in self.instances(old_type) if self.target.get(name, name)]
        return not all(self.fits(name, new_type) for name in kept)


def member_type(schema, name, depth):
    kind = schema.kind(name)
    if depth == 1 and kind in RAW_LIST_ITEMS:
        return f"ifc::List<{RAW_LIST_ITEMS[kind]}>"
    if depth:
        return f"ifc::List<{member_type(schema, name, depth - 1)}>"
    if kind == "Select":
        return "const BuildingEntity*" if schema.holds_only_entities(name) else "const BuildingObject*"
    return {"Entity": f"const {name}*", "Enumeration": f"ifc::Enum<{name}>"}.get(kind, name)


def type_header(schema):
    names = "".join(f"  {name},\n" for name in schema.names)
    return (f"#pragma once\n\n#include <cstdint>\n\nnamespace ifc {{\n\n"
            f"enum class Type : std::uint16_t {{\n{names}  UNDEFINED\n}};\n\n}}  // namespace ifc\n")


def declaration(schema, name):
    kind = schema.kind(name)
    if kind == "Enumeration":
        enumerators = ", ".join("NULL_" if item == "NULL" else item for item in schema.enumerators[name])
        return f"enum class {name} {{ {enumerators} }};"
    if kind in ("Entity", "Select"):
        return f"struct {name};"
    base = member_type(schema, schema.item_type(name), 1) if kind == "List" else f"ifc::{kind}"
    return f"struct {name} : {schema.supertype.get(name, base)} {{}};"


def forward_header(schema):
    ordered = sorted(schema.names, key=lambda name: (name in schema.underlying, len(schema.lineage(name))))
    lines = ["#pragma once", "", '#include "ifc/Attributes.h"', "", "class BuildingObject;", "class BuildingEntity;",
             "class BuildingModel;", ""]
    lines += [declaration(schema, name) for name in ordered] + ["", "namespace ifc {"]
    lines += [f"template <> inline constexpr Type kTypeOf<::{name}> = Type::{name};" for name in schema.names]
    return "\n".join(lines + ["}  // namespace ifc", ""])


def class_header(schema, name):
    base = schema.supertype.get(name)
    lines = ["#pragma once", "", f'#include "ifc/classes/{base}.h"' if base else '#include "ifc/Entity.h"', "",
             f"struct {name} : {base or 'BuildingEntity'} {{"]
    for attribute in schema.own_attributes[name]:
        remark = f"  // {attribute.type}" if schema.kind(attribute.type) == "Select" else ""
        lines.append(f"  {member_type(schema, attribute.type, attribute.depth)} m_{attribute.name};{remark}")
    for inverse in schema.inverses[name]:
        lines.append(f"  ifc::List<const {inverse.source}*> m_{inverse.name};  // inverse of {inverse.attribute}")
    lines += ["};", f"static_assert(sizeof({name}) == sizeof(BuildingEntity) + "
                    f"{len(schema.slots(name))} * sizeof(ifc::Slot));", ""]
    return "\n".join(lines)


class Pool:
    """One array that the rows of other tables point into; equal runs are stored once."""

    def __init__(self, item_type, name):
        self.item_type, self.name, self.items, self.starts = item_type, name, [], {}

    def span(self, run):
        run = tuple(run)
        if not run:
            return "{}"
        if run not in self.starts:
            self.starts[run] = len(self.items)
            self.items += run
        return f"{{{self.name} + {self.starts[run]}, {len(run)}}}"

    def definition(self):
        return array(f"constexpr {self.item_type} {self.name}", self.items)


def array(declarator, rows):
    return f"{declarator}[] = {{\n" + "".join(f"  {row},\n" for row in rows) + "};\n"


def attribute_rows(schema, entity, legacy, inverse_pool):
    slots, lineage = schema.slots(entity), schema.lineage(entity)
    inverses = [(owner, inverse) for owner in schema.entities for inverse in schema.inverses[owner]
                if inverse.source in lineage]
    for attribute in schema.attributes(entity):
        filled = [f"{{Type::{owner}, {schema.slots(owner).index(inverse)}}}"
                  for owner, inverse in inverses if inverse.attribute == attribute.name]
        narrowed = str((entity, attribute.name) in legacy.narrowed).lower()
        yield (f'{{"{attribute.name}", Type::{attribute.type}, {attribute.depth}, {slots.index(attribute)}, '
               f"{narrowed}, {inverse_pool.span(filled)}}}")


def hierarchy_rows(schema):
    preorder = sorted(schema.names, key=schema.lineage)
    family_sizes = dict.fromkeys(schema.names, 0)
    for name in schema.names:
        for owner in schema.lineage(name):
            family_sizes[owner] += 1
    bits = {name: 1 << index for index, name in enumerate(schema.members)}
    choices = {name: schema.choices(name) for name in bits}
    for name in schema.names:
        lineage = schema.lineage(name)
        selects = sum(bit for select, bit in bits.items() if choices[select].intersection(lineage))
        yield f"{{{selects:#x}, {bits.get(name, 0):#x}, {preorder.index(name)}, {family_sizes[name]}}}"
    yield f"{{0, 0, {len(preorder)}, 0}}"


def tables_source(schema, legacy):
    inverses, attributes = Pool("InverseInfo", "kInverses"), Pool("AttributeInfo", "kAttributes")
    enumerators, positions = Pool("const char*", "kEnumerators"), Pool("std::uint8_t", "kPositions")
    types = []
    for name in schema.names:
        kind = schema.kind(name)
        rows = attribute_rows(schema, name, legacy, inverses) if kind == "Entity" else []
        texts = [f'"{item}"' for item in schema.enumerators.get(name, [])]
        types.append(f'{{"{name}", Kind::{kind}, Type::{schema.supertype.get(name, "UNDEFINED")}, '
                     f'Type::{schema.item_type(name) if kind == "List" else "UNDEFINED"}, '
                     f'{len(schema.slots(name)) if kind == "Entity" else 1}, '
                     f"{attributes.span(rows)}, {enumerators.span(texts)}}}")
    types.append('{"UNDEFINED", Kind::None, Type::UNDEFINED, Type::UNDEFINED, 0, {}, {}}')
    classes = [f'{{"{name}", Type::{legacy.target[name] or "UNDEFINED"}, '
               f'{positions.span("kDropped" if item is None else item for item in legacy.positions[name])}}}'
               for name in legacy.old.entities]
    return "\n".join([
        '#include "ifc/LegacySchema.h"\n#include "ifc/Schema.h"\n\nnamespace ifc {\nnamespace {\n',
        *[pool.definition() for pool in (inverses, attributes, enumerators, positions)],
        array("constexpr LegacyClass kLegacyClasses", classes), "}  // namespace\n",
        array("constinit const TypeInfo kTypeInfos", types),
        array("constinit const Ancestry kAncestries", hierarchy_rows(schema)),
        "std::span<const LegacyClass> LegacyClasses() { return kLegacyClasses; }\n\n}  // namespace ifc\n"])


def code_pages_header():
    pages = [bytes(range(128, 256)).decode(f"iso8859-{part}", "replace") for part in range(1, 10)]
    rows = ["{" + ", ".join(f"{ord(character):#x}" for character in page) + "}" for page in pages]
    return ("#pragma once\n\n#include <array>\n\nnamespace ifc {\n\n// The upper halves of ISO 8859-1 to 8859-9.\n" +
            array("inline constexpr std::array<char16_t, 128> kCodePages", rows) + "\n}  // namespace ifc\n")


def write_if_changed(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text() != BANNER + text:
        path.write_text(BANNER + text)


def main(output):
    tables = Path(__file__).parent
    schema = Schema(tables / "ifc4x1.tsv")
    files = {f"classes/{name}.h": class_header(schema, name) for name in schema.entities}
    files["AllClasses.h"] = "#pragma once\n\n" + "".join(f'#include "ifc/{name}"\n' for name in files)
    files["Type.h"] = type_header(schema)
    files["Forward.h"] = forward_header(schema)
    files["CodePages.h"] = code_pages_header()
    files["Tables.cpp"] = tables_source(schema, LegacyMapping(Schema(tables / "ifc2x3.tsv"), schema))
    for name, text in files.items():
        write_if_changed(output / name, text)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
