# A data set file read at run time (here the template, two components), from the source folder.
import kelmora
gas = kelmora.DataSet.read("data/template.toml")
print(gas.name, gas.components, gas.get("ISOB", "methane"), gas.units["pressure"])
q = kelmora.loading(300.0, 5.0, [0.7, 0.3], data_set=gas)
print(q)
