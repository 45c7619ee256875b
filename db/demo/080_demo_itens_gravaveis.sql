-- The demo as shipped saves from its windows, and gives the copy products to
-- offer: the products' GTIN-13 codes end in their check digits, notebook 1013
-- takes a classification in force (107 ended in 2021 and stays for the
-- validity check), and the sausage and mortadella of line 20 are plain
-- products (type 'P'), which "&Copiar" offers in mode "Produtos".

INSERT INTO korva_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm, descricao,
                                            aliquota_ipi, inicio_vigencia, fim_vigencia)
VALUES (9, '109', '48202000', 'Cadernos', 0, DATE '2017-01-01', NULL)
ON CONFLICT DO NOTHING;

UPDATE korva_mat.material
   SET id_classificacao_fiscal = 9,
       classificacao_fiscal = '48202000'
 WHERE codigo_material = 1013
   AND id_classificacao_fiscal = 7;

-- The main barcodes and the GTIN rows copied from them.
CREATE TEMPORARY TABLE demo_gtin_corrigido (antigo varchar(14), novo varchar(14)) ON COMMIT DROP;
INSERT INTO demo_gtin_corrigido (antigo, novo)
VALUES ('7898001200017', '7898001200016'),
       ('7898001200024', '7898001200023'),
       ('7898001200031', '7898001200030'),
       ('7898001200048', '7898001200047'),
       ('7898001200055', '7898001200054'),
       ('7898001200062', '7898001200061'),
       ('7898001200079', '7898001200078'),
       ('7898001200086', '7898001200085'),
       ('7898001200093', '7898001200092'),
       ('7898001200109', '7898001200108');

UPDATE korva_ven.produto p
   SET codigo_barra = c.novo
  FROM demo_gtin_corrigido c
 WHERE p.codigo_barra = c.antigo;

UPDATE korva_ven.produto_ean e
   SET codigo_ean = c.novo
  FROM demo_gtin_corrigido c
 WHERE e.codigo_ean = c.antigo;

UPDATE korva_ven.produto
   SET tipo = 'P'
 WHERE codigo_produto IN ('2006', '2007')
   AND tipo = 'U';
