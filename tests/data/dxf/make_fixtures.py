# Writes the DXF fixtures of the picture tests into the folder given (the test build runs it).
import os
import sys

import ezdxf

os.makedirs(sys.argv[1], exist_ok=True)
os.chdir(sys.argv[1])

def fill(doc, nested=True):
    msp = doc.modelspace()
    doc.layers.new("Walls", dxfattribs={"color": 1})
    doc.layers.new("Pipes", dxfattribs={"color": 5})
    off = doc.layers.new("Hidden", dxfattribs={"color": 3})
    off.off()
    msp.add_line((0, 0), (10000, 0), dxfattribs={"layer": "Walls"})
    msp.add_line((10000, 0), (10000, 5000), dxfattribs={"layer": "Walls"})
    msp.add_circle((2000, 2000), 500, dxfattribs={"layer": "Pipes"})
    msp.add_arc((4000, 2000), 500, 0, 90, dxfattribs={"layer": "Pipes", "color": 2})
    msp.add_text("Plan", dxfattribs={"layer": "Walls", "height": 250, "insert": (500, 4500)})
    msp.add_solid([(6000, 1000), (7000, 1000), (6000, 2000), (7000, 2000)], dxfattribs={"layer": "Hidden"})
    msp.add_point((0, 5000))
    inner = doc.blocks.new("INNER", base_point=(0, 0))
    inner.add_line((0, 0), (100, 0))
    inner.add_circle((0, 0), 50)
    outer = doc.blocks.new("OUTER", base_point=(0, 0))
    outer.add_blockref("INNER", (0, 0))
    outer.add_blockref("INNER", (200, 0), dxfattribs={"rotation": 90})
    msp.add_blockref("OUTER", (8000, 3000), dxfattribs={"layer": "Pipes", "xscale": 2, "yscale": 2})
    if doc.dxfversion > "AC1009":
        msp.add_lwpolyline([(0, 0, 0, 0, 1), (1000, 0), (1000, 1000)], format="xyseb",
                           dxfattribs={"layer": "Walls"})
        msp.add_ellipse((5000, 4000), major_axis=(800, 0), ratio=0.5, dxfattribs={"layer": "Pipes"})
        msp.add_spline([(0, 3000), (500, 3500), (1000, 3000), (1500, 3500)], dxfattribs={"layer": "Pipes"})
        msp.add_mtext("Two\\Plines", dxfattribs={"layer": "Walls", "char_height": 200, "insert": (3000, 4800)})
        h = msp.add_hatch(color=4, dxfattribs={"layer": "Walls"})
        h.paths.add_polyline_path([(7000, 4000), (8000, 4000), (8000, 4500), (7000, 4500)], is_closed=True)
        e = h.paths.add_edge_path()
        e.add_line((8500, 4000), (9000, 4000))
        e.add_arc((9000, 4250), 250, -90, 90)
        e.add_line((9000, 4500), (8500, 4500))
        e.add_line((8500, 4500), (8500, 4000))
    else:
        msp.add_polyline2d([(0, 0), (1000, 0), (1000, 1000)], dxfattribs={"layer": "Walls"})

for version, name in (("R12", "plan_r12.dxf"), ("R2000", "plan_2000.dxf")):
    doc = ezdxf.new(version)
    fill(doc)
    doc.saveas(name)

# A drawing whose block refers to an external drawing beside it.
doc = ezdxf.new("R2000")
doc.add_xref_def("part.dxf", "PART")
doc.modelspace().add_blockref("PART", (100, 100))
doc.modelspace().add_line((0, 0), (100, 100))
doc.saveas("with_xref.dxf")
part = ezdxf.new("R2000")
part.modelspace().add_circle((0, 0), 40)
part.saveas("part.dxf")
